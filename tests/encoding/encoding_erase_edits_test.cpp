// "Erase Files after Encoding" with the list changed while the encoders
// run, in every way the menus allow, with the real launcher and l3enc: only
// an input whose own MP3 was written whole is ever erased. And Tonvik
// itself killed mid-run: its encoder goes with it, nothing is lost, and
// the next run in the same start directory works.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "encoding/encoding_run.h"
#include "encoding/list_editing.h"
#include "tests/encoding/pipeline_fault_fixture.h"
#include "tests/proc_stat.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

enum class Edit { RemoveSelectedWithTheRunning, RemoveAll, AddFile, OnSongCompleted, Now };

struct EraseEdit {
  const char* name;
  Edit edit;
  int jobsAtOnce;
  // Which inputs end up erased: the held (running) ones, the two waiting
  // ("w1", "w2") and the one added during the run.
  bool heldErased, w1Erased, w2Erased, addedErased;
};

void PrintTo(const EraseEdit& c, std::ostream* os) { *os << c.name; }

class EraseWhileEditing : public PipelineRun, public ::testing::WithParamInterface<EraseEdit> {};

// Every slot holds a job that waits for the test to let it go; the edit
// comes while they wait, with two more entries behind them.
TEST_P(EraseWhileEditing, ErasesOnlyInputsWhoseOwnMp3IsWhole) {
  const EraseEdit& c = GetParam();
  std::vector<Input> held;
  for (int n = 0; n < c.jobsAtOnce; ++n) held.push_back(wav("hold-" + std::to_string(n) + ".wav", 0.5 + 0.25 * n));
  const Input w1 = wav("w1.wav", 0.6), w2 = wav("w2.wav", 0.7), added = wav("added.wav", 0.8);
  for (const Input& input : held) list.append(input.path);
  list.append(w1.path);
  list.append(w2.path);

  startRun(c.jobsAtOnce, true);
  ASSERT_TRUE(stepUntil([&] { return sessions.starts() == held.size(); }));
  switch (c.edit) {
    case Edit::RemoveSelectedWithTheRunning:
      // The run selects its running entries; w1 is selected as well.
      list.setSelected(*list.indexOf(list.idAt(held.size())), true);
      MenuItem3OnClick(list);
      break;
    case Edit::RemoveAll:
      MenuItem2OnClick(list);
      break;
    case Edit::AddFile:
      ASSERT_TRUE(MenuItem1OnClick(list, added.path, settings.EnvSet.OutPathSlashed, messages));
      break;
    case Edit::OnSongCompleted:
      encoding.MenuItem21OnClick();
      break;
    case Edit::Now:
      encoding.MenuItem20OnClick();
      break;
  }
  WriteFile(dir.path() + "release", "");
  ASSERT_TRUE(runToIdle());

  std::vector<Input> all = held;
  for (const Input& input : {w1, w2, added}) all.push_back(input);
  expectNothingLostAndIdle(all);
  for (const Input& input : held) EXPECT_EQ(!fs::exists(input.path), c.heldErased) << input.path;
  EXPECT_EQ(!fs::exists(w1.path), c.w1Erased);
  EXPECT_EQ(!fs::exists(w2.path), c.w2Erased);
  EXPECT_EQ(!fs::exists(added.path), c.addedErased);
  EXPECT_TRUE(failureTexts().empty()) << failureTexts().front();
}

// An entry removed while its job runs keeps its input even when the MP3
// is written: the run erases only what is on the list as it ends.
const EraseEdit kEraseEdits[] = {
    {"RemoveSelectedWithTheRunning", Edit::RemoveSelectedWithTheRunning, 1, false, false, true, false},
    {"RemoveSelectedWithTheRunningBesideOthers", Edit::RemoveSelectedWithTheRunning, 3, false, false, true, false},
    {"RemoveAll", Edit::RemoveAll, 1, false, false, false, false},
    {"RemoveAllBesideOthers", Edit::RemoveAll, 3, false, false, false, false},
    {"AddFile", Edit::AddFile, 1, true, true, true, true},
    {"AddFileBesideOthers", Edit::AddFile, 3, true, true, true, true},
    {"OnSongCompleted", Edit::OnSongCompleted, 1, true, false, false, false},
    {"OnSongCompletedBesideOthers", Edit::OnSongCompleted, 3, true, false, false, false},
    {"Now", Edit::Now, 1, false, false, false, false},
    {"NowBesideOthers", Edit::Now, 3, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EraseWhileEditing, ::testing::ValuesIn(kEraseEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The forked child is Tonvik: its own launcher and run, started on a long
// WAV; it writes its encoder's pid to the pipe and waits to be killed.
[[noreturn]] void runTonvikUntilKilled(const std::string& startDir, const std::string& input, int pidPipe) {
  LiveSettings settings;
  settings.StartDir = startDir;
  settings.EncoderSet.EncoderPath = "l3enc";
  settings.EnvSet.OutPath = startDir + "mp3/";
  settings.EnvSet.DeriveOutPathSlashed();
  settings.RunParam.Bitrate = 128000;
  EncodingList list;
  list.append(input);
  RecordingMessages messages;
  SessionLauncher launcher(messages, LauncherBeside(L3ENC_PATH));
  PidsOfSessions sessions(launcher);
  FakeTimer timer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView view;
  EncodingRun encoding({settings, list, sessions, messages, timer, ui, tones, view});
  encoding.BitBtnRunOnClick();
  if (!ui.runNext()) ::_exit(2);
  const pid_t pid = sessions.pidOf(input);
  if (::write(pidPipe, &pid, sizeof pid) != sizeof pid) ::_exit(3);
  for (;;) ::pause();
}

class TonvikKilled : public PipelineRun {};

TEST_F(TonvikKilled, TakesItsEncoderAlongAndTheNextRunWorks) {
  const Input input = wav("long.wav", 300);
  const std::string mp3 = mp3Of(input), part = mp3 + ".part";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t tonvik = ::fork();
  ASSERT_GE(tonvik, 0);
  if (tonvik == 0) {
    ::close(ends[0]);
    runTonvikUntilKilled(dir.path(), input.path, ends[1]);
  }
  ::close(ends[1]);
  pid_t encoder = 0;
  const bool told = ::read(ends[0], &encoder, sizeof encoder) == sizeof encoder;
  ::close(ends[0]);
  if (!told) ::kill(tonvik, SIGKILL);
  ASSERT_TRUE(told) << "the child never started its encoder";
  const bool caught = StopMidWrite(encoder, part, mp3);
  ::kill(tonvik, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(tonvik, &status, 0), tonvik);
  // The encoder was held stopped across Tonvik's death; let it take the
  // kernel's word that its parent has gone.
  ::kill(encoder, SIGCONT);
  ASSERT_TRUE(caught) << "the encoder ended before Tonvik could be killed mid-job";

  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(encoder); })) << "l3enc runs on after Tonvik died";
  EXPECT_TRUE(fs::exists(input.path));
  EXPECT_FALSE(fs::exists(mp3));
  // Killed outright too, the encoder would have left its part: the next
  // run must not stumble on one.
  if (!fs::exists(part)) WriteFile(part, "left by an encoder killed outright");

  list.append(input.path);
  startRun(1, true);
  ASSERT_TRUE(runToIdle());
  EXPECT_TRUE(failureTexts().empty()) << failureTexts().front();
  EXPECT_TRUE(wholeMp3(input));
  EXPECT_FALSE(fs::exists(input.path)) << "encoded whole, then erased as asked";
  EXPECT_FALSE(fs::exists(part));
  expectNothingLostAndIdle({input});
}

}  // namespace
}  // namespace tonvik::test
