// The encoding run when its encoder or its files fail under it, with the
// real launcher and real processes, one job at a time and three at once,
// "Erase Files after Encoding" on: an encoder killed mid-job, crashing,
// hanging until "Now", stopped by closing its session window, or cut off
// by a file-size limit; an input taken away while it waits; the output
// directory removed. No input may be lost, no broken MP3 left under its
// final name, no encoder left running.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "encoding/encoding_run.h"
#include "tests/child_run.h"
#include "tests/encoding/pipeline_fault_fixture.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

enum class Then { Nothing, StopNow, KillMidJob, CloseItsWindow };

struct EncoderFault {
  const char* name;
  const char* input;  // its name tells the stand-in what to do
  double seconds;
  int jobsAtOnce;
  Then then;
};

void PrintTo(const EncoderFault& c, std::ostream* os) { *os << c.name; }

class EncoderFaults : public PipelineRun, public ::testing::WithParamInterface<EncoderFault> {};

// A good job before the faulty one and one after it: with one job at a
// time the first is done and the last never starts; with three they run
// beside it, and are erased only when their own MP3 is whole.
TEST_P(EncoderFaults, KeepTheInputAndLeaveNoBrokenMp3) {
  const EncoderFault& c = GetParam();
  const Input before = wav("before.wav", 0.5), faulty = wav(c.input, c.seconds), after = wav("after.wav", 1.5);
  for (const Input& input : {before, faulty, after}) list.append(input.path);

  startRun(c.jobsAtOnce, true);
  if (c.then != Then::Nothing) {
    ASSERT_TRUE(stepUntil([&] { return sessions.pidOf(faulty.path) != 0; }));
    if (c.then == Then::StopNow) {
      encoding.MenuItem20OnClick();
    } else if (c.then == Then::CloseItsWindow) {
      const pid_t pid = sessions.pidOf(faulty.path);
      ASSERT_TRUE(StopMidWrite(pid, mp3Of(faulty) + ".part", mp3Of(faulty))) << "the job ended before the close";
      // One job at a time, it runs in the first slot once "before" is done;
      // beside the others, in the second.
      encoding.jobWindowClosed(c.jobsAtOnce == 1 ? 0 : 1);
      ::kill(pid, SIGCONT);
    } else {
      const pid_t pid = sessions.pidOf(faulty.path);
      ASSERT_TRUE(StopMidWrite(pid, mp3Of(faulty) + ".part", mp3Of(faulty))) << "the job ended before the kill";
      ASSERT_EQ(::kill(pid, SIGKILL), 0);
    }
  }
  ASSERT_TRUE(runToIdle());

  EXPECT_TRUE(fs::exists(faulty.path));
  EXPECT_FALSE(fs::exists(mp3Of(faulty)));
  expectNothingLostAndIdle({before, faulty, after});
  const auto texts = failureTexts();
  if (c.then == Then::StopNow) {
    EXPECT_TRUE(texts.empty()) << texts.front();
  } else {
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find(faulty.path), std::string::npos) << texts[0];
  }

  // A part that the job's encoder could not remove itself goes with the
  // failed job.
  EXPECT_FALSE(fs::exists(mp3Of(faulty) + ".part"));

  if (c.then == Then::KillMidJob) {
    // A part the user's own kill left behind: the next run in the same
    // start directory must not stumble on it.
    WriteFile(mp3Of(faulty) + ".part", "half an MP3 from an earlier day");
    ui.runPending();
    messages.clear();
    list.removeAll();
    list.append(faulty.path);
    startRun(1, false);
    ASSERT_TRUE(runToIdle());
    EXPECT_TRUE(failureTexts().empty()) << failureTexts().front();
    EXPECT_TRUE(wholeMp3(faulty));
    EXPECT_FALSE(fs::exists(mp3Of(faulty) + ".part"));
  }
}

// Five minutes of sound takes l3enc a second or two: long enough to be
// caught mid-job.
const EncoderFault kEncoderFaults[] = {
    {"KilledMidJob", "long.wav", 300, 1, Then::KillMidJob},
    {"KilledMidJobBesideOthers", "long.wav", 300, 3, Then::KillMidJob},
    {"CrashesAfterWritingTheOutput", "crash-at-output.wav", 1, 1, Then::Nothing},
    {"CrashesAfterWritingTheOutputBesideOthers", "crash-at-output.wav", 1, 3, Then::Nothing},
    {"CrashesAfterWritingItsPart", "crash-in-part.wav", 1, 1, Then::Nothing},
    {"CrashesAfterWritingItsPartBesideOthers", "crash-in-part.wav", 1, 3, Then::Nothing},
    {"HangsUntilNow", "hang.wav", 1, 1, Then::StopNow},
    {"HangsUntilNowBesideOthers", "hang.wav", 1, 3, Then::StopNow},
    {"ItsWindowClosedMidJob", "long.wav", 300, 1, Then::CloseItsWindow},
    {"ItsWindowClosedMidJobBesideOthers", "long.wav", 300, 3, Then::CloseItsWindow},
    {"SaysTheBannerButWritesNothing", "banner-only.wav", 1, 1, Then::Nothing},
    {"SaysTheBannerButWritesNothingBesideOthers", "banner-only.wav", 1, 3, Then::Nothing},
    {"SaysTheBannerOverAnEmptyMp3", "banner-empty.wav", 1, 1, Then::Nothing},
    {"SaysTheBannerOverAnEmptyMp3BesideOthers", "banner-empty.wav", 1, 3, Then::Nothing},
    {"RunsIntoAFileSizeLimit", "fsize.wav", 4, 1, Then::Nothing},
    {"RunsIntoAFileSizeLimitBesideOthers", "fsize.wav", 4, 3, Then::Nothing},
};

INSTANTIATE_TEST_SUITE_P(Cases, EncoderFaults, ::testing::ValuesIn(kEncoderFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct EarlierMp3Case {
  const char* name;
  const char* input;
  bool stays;
};

void PrintTo(const EarlierMp3Case& c, std::ostream* os) { *os << c.name; }

class AnMp3FromBefore : public PipelineRun, public ::testing::WithParamInterface<EarlierMp3Case> {};

// The user may have let an add overwrite an MP3 of the same name: a failed
// job takes away only what it wrote there, never a file it left alone.
TEST_P(AnMp3FromBefore, StaysUnlessTheFailedJobWroteOverIt) {
  const EarlierMp3Case& c = GetParam();
  const Input input = wav(c.input, 1);
  const std::string earlier = "an MP3 from an earlier day";
  WriteFile(mp3Of(input), earlier);
  list.append(input.path);

  startRun(1, true);
  ASSERT_TRUE(runToIdle());
  EXPECT_TRUE(fs::exists(input.path));
  EXPECT_EQ(failureTexts().size(), 1u);
  if (c.stays) {
    EXPECT_EQ(ReadFile(mp3Of(input)), earlier);
  } else {
    EXPECT_FALSE(fs::exists(mp3Of(input)));
  }
}

const EarlierMp3Case kEarlierMp3Cases[] = {
    {"LeftAloneByACrash", "crash-in-part.wav", true},
    {"LeftAloneByAFileSizeLimit", "fsize.wav", true},
    {"WrittenOverByACrash", "crash-at-output.wav", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AnMp3FromBefore, ::testing::ValuesIn(kEarlierMp3Cases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Fault { InputDeleted, InputBecameADirectory, InputUnreadable, OutDirRemoved, OutDirReadOnly };

struct WaitingFault {
  const char* name;
  Fault fault;
  int jobsAtOnce;
};

void PrintTo(const WaitingFault& c, std::ostream* os) { *os << c.name; }

class FaultsWhileWaiting : public ::testing::TestWithParam<WaitingFault> {};

bool needsPermissions(Fault fault) { return fault == Fault::InputUnreadable || fault == Fault::OutDirReadOnly; }

// Every slot holds a job that waits for the test; meanwhile the next
// entry's input, or the output directory, goes wrong. What did not hold,
// one line each: the case may run in a child as another user.
std::string runWaitingFault(const WaitingFault& c) {
  PipelineRig rig;
  std::vector<PipelineRig::Input> inputs;
  for (int n = 0; n < c.jobsAtOnce; ++n)
    inputs.push_back(rig.wav("hold-" + std::to_string(n) + ".wav", 0.5 + 0.25 * n));
  const PipelineRig::Input victim = rig.wav("victim.wav", 0.6);
  inputs.push_back(victim);
  inputs.push_back(rig.wav("after.wav", 0.7));
  for (const PipelineRig::Input& input : inputs) rig.list.append(input.path);

  rig.startRun(c.jobsAtOnce, true);
  if (!rig.stepUntil([&] { return rig.sessions.starts() == static_cast<std::size_t>(c.jobsAtOnce); }))
    return "the held jobs never all started\n";
  std::set<std::string> gone;
  switch (c.fault) {
    case Fault::InputDeleted:
      fs::remove(victim.path);
      gone.insert(victim.path);
      break;
    case Fault::InputBecameADirectory:
      fs::remove(victim.path);
      fs::create_directory(victim.path);
      gone.insert(victim.path);
      break;
    case Fault::InputUnreadable:
      fs::permissions(victim.path, fs::perms::none);
      break;
    case Fault::OutDirRemoved:
      fs::remove_all(rig.outDir);
      break;
    case Fault::OutDirReadOnly:
      fs::permissions(rig.outDir, fs::perms::owner_read | fs::perms::owner_exec);
      break;
  }
  WriteFile(rig.dir.path() + "release", "");
  if (!rig.runToIdle()) return "the run never ended\n";

  std::string found = rig.problems(inputs, gone);
  const auto texts = rig.failureTexts();
  if (texts.size() != 1) return found + "not one failure message but " + ::testing::PrintToString(texts) + "\n";
  if (c.fault == Fault::OutDirRemoved || c.fault == Fault::OutDirReadOnly) {
    // Every job fails alike; the message names the first of them.
    if (std::none_of(inputs.begin(), inputs.end(), [&](const PipelineRig::Input& input) {
          return texts[0].find(input.path) != std::string::npos && fs::exists(input.path);
        }))
      found += "the message names no input that was kept: " + texts[0] + "\n";
  } else if (texts[0].find(victim.path) == std::string::npos) {
    found += "the message does not name the victim: " + texts[0] + "\n";
  }
  if (c.fault == Fault::InputBecameADirectory && !fs::is_directory(victim.path)) found += "the directory went\n";
  if (fs::exists(rig.mp3Of(victim))) found += "the victim has an MP3\n";
  // Writable again, so that the directory can be cleared away.
  if (c.fault == Fault::OutDirReadOnly) fs::permissions(rig.outDir, fs::perms::owner_all, fs::perm_options::add);
  return found;
}

TEST_P(FaultsWhileWaiting, EndTheRunWithOneMessageAndNoInputLost) {
  const WaitingFault& c = GetParam();
  if (!needsPermissions(c.fault) || ::geteuid() != 0) {
    EXPECT_EQ(runWaitingFault(c), "");
    return;
  }
  // Root reads and writes whatever the permissions say: the run and its
  // encoders go on as nobody, in a child.
  const ChildRun child = RunInChild([&] { return runWaitingFault(c); }, {.asNobody = true});
  ASSERT_TRUE(child.finished) << child.text;
  EXPECT_EQ(child.text, "");
}

const WaitingFault kWaitingFaults[] = {
    {"InputDeleted", Fault::InputDeleted, 1},
    {"InputDeletedBesideOthers", Fault::InputDeleted, 3},
    {"InputBecameADirectory", Fault::InputBecameADirectory, 1},
    {"InputBecameADirectoryBesideOthers", Fault::InputBecameADirectory, 3},
    {"InputUnreadable", Fault::InputUnreadable, 1},
    {"InputUnreadableBesideOthers", Fault::InputUnreadable, 3},
    {"OutDirRemoved", Fault::OutDirRemoved, 1},
    {"OutDirRemovedBesideOthers", Fault::OutDirRemoved, 3},
    {"OutDirReadOnly", Fault::OutDirReadOnly, 1},
    {"OutDirReadOnlyBesideOthers", Fault::OutDirReadOnly, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, FaultsWhileWaiting, ::testing::ValuesIn(kWaitingFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik::test
