// The encoding run end to end: the real launcher starts the real l3enc on
// generated WAVs; only the timer and the UI thread are driven by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "base/platform_places.h"
#include "encoding/list_editing.h"
#include "outside/encoder_interface.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/encoding/real_encoding_rig.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

class RealEncodingRun : public RealEncodingRig {
protected:
  RealEncodingRun() { settings.EnvSet.Beep = true; }

  std::string wav(const std::string& name, double seconds = 1.0) {
    const std::string path = dir.path() + name;
    writeWav(path, tone(44100, 2, seconds), 2, 44100);
    return path;
  }
};

TEST_F(RealEncodingRun, EncodesEveryEntryAndErasesTheInputs) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  panel.riffInput = true;
  panel.CheckBox1OnClick();
  panel.crc = true;
  panel.CheckBox3OnClick();
  const std::string first = wav("first song.wav"), second = wav("second;$(x).wav");
  list.append(first);
  list.append(second);

  runToTheEnd();
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(fs::exists(first) || fs::exists(second));
  for (const std::string name : {"first song.mp3", "second;$(x).mp3"}) {
    const Mp3Contents mp3 = probeMp3(settings.EnvSet.OutPath + name);
    ASSERT_TRUE(mp3.valid) << name;
    EXPECT_EQ(mp3.channels, 2);
    for (const FrameHeader& frame : mp3.frames) {
      EXPECT_EQ(frame.kbps, 128);
      EXPECT_TRUE(frame.crc);
    }
  }
  EXPECT_EQ(ReadFile(dir.path() + kEncoderReportFile).find(std::string(kEncoderBanner) + "\n\n") != std::string::npos,
            true);
  EXPECT_EQ(messages.texts().size(), 1u) << "only the erase question";
  EXPECT_EQ(tones.played.size(), 1u);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"DISABLEUI", "ENABLEUI"}));
}

TEST_F(RealEncodingRun, AnInputTheEncoderRefusesEndsTheRunAndIsKept) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  panel.riffInput = true;
  panel.CheckBox1OnClick();
  const std::string broken = dir.path() + "broken.wav", good = wav("good.wav");
  WriteFile(broken, "this is no wave file");
  list.append(broken);
  list.append(good);

  runToTheEnd();
  EXPECT_TRUE(fs::exists(broken));
  EXPECT_TRUE(fs::exists(good));
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list.entry(0), good);
  const auto texts = messages.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].rfind("Command Line:\n\r/C l3enc " + broken, 0), 0u) << texts[1];
  EXPECT_NE(texts[1].find("broken.wav"), std::string::npos);
  EXPECT_FALSE(fs::exists(settings.EnvSet.OutPath + "broken.mp3"));
  EXPECT_TRUE(tones.played.empty());
}

// Named alike up to the first dot, both would be encoded to song.mp3: the
// second must neither overwrite the first nor lose its own input.
TEST_F(RealEncodingRun, TwoEntriesForOneMp3KeepBothRecordings) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  fs::create_directories(dir.path() + "a");
  fs::create_directories(dir.path() + "b");
  const std::string first = wav("a/song.wav", 1.0), second = wav("b/song.take2.wav", 3.0);
  EXPECT_TRUE(MenuItem1OnClick(list, first, settings.EnvSet.OutPath, messages));
  EXPECT_FALSE(MenuItem1OnClick(list, second, settings.EnvSet.OutPath, messages)) << "refused when added";
  list.append(second);  // however it got there, the run must not overwrite

  runToTheEnd();
  const Mp3Contents mp3 = probeMp3(settings.EnvSet.OutPath + "song.mp3");
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.framesPerChannel(), 44100) << "the MP3 holds the first recording";
  EXPECT_FALSE(fs::exists(first)) << "encoded, then erased as asked";
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(list.paths(), std::vector<std::string>{second});
  const auto texts = messages.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].rfind("Cannot encode " + second, 0), 0u) << texts[2];
  EXPECT_TRUE(tones.played.empty());
}

// A naming pattern puts an MP3 in folders no one has made yet: the run
// makes each missing one (0755, less the umask) just before its job.
TEST_F(RealEncodingRun, AnEntrysOwnMp3PathIsEncodedThereInFoldersMadeForIt) {
  const std::string named = settings.EnvSet.OutPath + "Tonvik Test Band/Fixture Album (1999)/01 Low Tone.mp3";
  const std::string plain = wav("plain.wav"), grabbed = wav("Track_01.wav", 2.0);
  list.append(plain);
  list.append(grabbed, {named, ""});

  runToTheEnd();
  EXPECT_TRUE(list.empty()) << ::testing::PrintToString(messages.texts());
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_TRUE(probeMp3(settings.EnvSet.OutPath + "plain.mp3").valid);
  const Mp3Contents mp3 = probeMp3(named);
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.framesPerChannel(), 2 * 44100) << "from its own input";
  EXPECT_FALSE(fs::exists(settings.EnvSet.OutPath + "Track_01.mp3"));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const std::string folder : {"Tonvik Test Band", "Tonvik Test Band/Fixture Album (1999)"})
    EXPECT_EQ(fs::status(settings.EnvSet.OutPath + folder).permissions(), fs::perms(0755 & ~mask)) << folder;
}

// A folder that cannot be made (a file has its name) fails that job with
// a line that says so: the entry and its input stay, and no encoder runs
// for it. As the first job the run does not start at all.
TEST_F(RealEncodingRun, AFolderThatCannotBeMadeFailsItsJobAndKeepsTheEntry) {
  const std::string blocker = settings.EnvSet.OutPath + "Band";
  WriteFile(blocker, "a file where the folder would go");
  const std::string unmakeable = blocker + "/Album/01 Title.mp3";
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first job" : "second job");
    list.removeAll();
    messages.clear();
    const std::string good = wav("good.wav"), blocked = wav("blocked.wav");
    if (!first) list.append(good);
    list.append(blocked, {unmakeable, ""});

    runToTheEnd();
    EXPECT_EQ(list.paths(), std::vector<std::string>{blocked});
    EXPECT_TRUE(fs::exists(blocked));
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Cannot encode " + blocked + ": Cannot make the folder " + blocker + "/Album for " +
                            unmakeable + ": Not a directory!");
    EXPECT_EQ(fs::exists(settings.EnvSet.OutPath + "good.mp3"), !first);
    EXPECT_TRUE(tones.played.empty());
    fs::remove(settings.EnvSet.OutPath + "good.mp3");
  }
}

// An MP3 path of an entry's own is checked like a name: a second entry
// encoded to the same file, spelt another way or named after its input,
// is not encoded over the first.
TEST_F(RealEncodingRun, AnOwnMp3PathMadeThisRunIsNotWrittenAgain) {
  for (const char* sub : {"a", "b", "c"}) fs::create_directories(dir.path() + sub);
  const std::string first = wav("a/Track_01.wav", 1.0), second = wav("b/song.wav", 3.0),
                    third = wav("c/Track_07.wav", 3.0);
  list.append(first, {settings.EnvSet.OutPath + "song.mp3", ""});
  list.append(second);
  runToTheEnd();
  EXPECT_EQ(list.paths(), std::vector<std::string>{second});
  EXPECT_EQ(probeMp3(settings.EnvSet.OutPath + "song.mp3").framesPerChannel(), 44100);
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(messages.texts()[0].rfind("Cannot encode " + second, 0), 0u) << messages.texts()[0];

  list.removeAll();
  messages.clear();
  list.append(first, {settings.EnvSet.OutPath + "x/song.mp3", ""});
  list.append(third, {settings.EnvSet.OutPath + "x/./song.mp3", ""});
  runToTheEnd();
  EXPECT_EQ(list.paths(), std::vector<std::string>{third});
  EXPECT_EQ(probeMp3(settings.EnvSet.OutPath + "x/song.mp3").framesPerChannel(), 44100);
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(messages.texts()[0].rfind("Cannot encode " + third, 0), 0u) << messages.texts()[0];
}

// The cover goes to the encoder as "--picture FILE", two arguments after
// the switches. (Whether the encoder takes it is its own affair; only the
// command is looked at here.)
TEST_F(RealEncodingRun, AnEntrysPictureIsPassedToTheEncoder) {
  const std::string cover = dir.path() + "cover art;$(x).jpg";
  WriteFile(cover, "\xff\xd8\xff\xe0 not much of a JPEG");
  const std::string input = wav("Track_01.wav");
  list.append(input, {"", cover});
  runToTheEnd();
  EXPECT_EQ(encoding.CommandLine(), "/C l3enc " + input + " " + settings.EnvSet.OutPath + "Track_01.mp3 -br 128000" +
                                        " --picture " + cover + " 2>" + dir.path() + kEncoderReportFile);
}

TEST_F(RealEncodingRun, StopNowLeavesTheListAndNoFinishedMp3) {
  const std::string longSong = wav("long.wav", 120.0);
  list.append(longSong);
  encoding.BitBtnRunOnClick();
  ASSERT_TRUE(ui.runNext());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(settings.EnvSet.OutPath + "long.mp3.part"); }));
  encoding.MenuItem20OnClick();
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(settings.RunParam.EncoderSession); }));
  EXPECT_EQ(list.count(), 1u);
  EXPECT_TRUE(fs::exists(longSong));
  EXPECT_FALSE(fs::exists(settings.EnvSet.OutPath + "long.mp3"));
  EXPECT_TRUE(messages.texts().empty());
}

// Told of each encoder's end, the run goes from job to job and to its
// end without a single tick of its timer.
TEST_F(RealEncodingRun, TheEncodersEndsAloneCarryTheRunToItsEnd) {
  const SessionEndsPosted told(launcher, ui, [&](std::uint16_t session) { encoding.sessionEnded(session); });
  const std::string first = wav("first.wav"), second = wav("second.wav");
  list.append(first);
  list.append(second);

  encoding.BitBtnRunOnClick();
  ASSERT_TRUE(WaitUntil([&] {
    ui.runPending();
    return !encoding.active();
  }, std::chrono::seconds(120))) << "the timer never ticks: only the word on each end moves the run";
  EXPECT_TRUE(list.empty());
  for (const std::string name : {"first.mp3", "second.mp3"})
    EXPECT_TRUE(probeMp3(settings.EnvSet.OutPath + name).valid) << name;
  EXPECT_EQ(tones.played.size(), 1u);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"DISABLEUI", "ENABLEUI"}));
  EXPECT_TRUE(messages.texts().empty());
}

// Three encoders at once, each told apart by its length: every MP3 holds
// its own input's sound, whole, and only inputs whose own job ended with
// the banner are erased, whatever job failed beside them.
TEST_F(RealEncodingRun, SeveralJobsAtOnceWriteEachMp3FromItsOwnInput) {
  struct Case {
    const char* name;
    int broken;  // index of an input the encoder refuses, or -1
  };
  for (const Case& c : {Case{"all good", -1}, Case{"the second refused", 1}}) {
    SCOPED_TRACE(c.name);
    ui.runPending();  // the last case's late words on ended sessions
    TempDir caseDir;
    startIn(caseDir);
    settings.EnvSet.EraseAfterEncoding = true;
    settings.EnvSet.EncoderJobs = 3;
    messages.answerNext(true);
    messages.clear();
    tones.played.clear();
    panel.riffInput = true;
    panel.CheckBox1OnClick();
    std::vector<std::string> inputs;
    for (int n = 0; n < 5; ++n) {
      const std::string path = caseDir.path() + "song " + std::to_string(n) + ".wav";
      if (n == c.broken)
        WriteFile(path, "no wave at all");
      else
        writeWav(path, tone(44100, 2, 0.5 + n), 2, 44100);
      inputs.push_back(path);
      list.append(path);
    }

    const SessionEndsPosted told(launcher, ui, [&](std::uint16_t session) { encoding.sessionEnded(session); });
    runToTheEnd();
    ASSERT_FALSE(encoding.active());
    for (int n = 0; n < 5; ++n) {
      const std::string mp3 = settings.EnvSet.OutPath + "song " + std::to_string(n) + ".mp3";
      if (n == c.broken) {
        EXPECT_TRUE(fs::exists(inputs[n]));
        EXPECT_FALSE(fs::exists(mp3));
        continue;
      }
      // After a failure no new job starts: the inputs not yet begun stay.
      const Mp3Contents contents = probeMp3(mp3);
      if (!contents.valid) {
        EXPECT_TRUE(c.broken >= 0 && fs::exists(inputs[n])) << n;
        continue;
      }
      EXPECT_EQ(contents.framesPerChannel(), static_cast<long long>((0.5 + n) * 44100)) << n;
      EXPECT_FALSE(fs::exists(inputs[n])) << n << " was encoded whole, then erased as asked";
    }
    EXPECT_TRUE(fs::exists(caseDir.path() + "stderr3.tmp")) << "three jobs ran side by side";
    if (c.broken < 0) {
      EXPECT_TRUE(list.empty());
      EXPECT_EQ(messages.texts().size(), 1u) << "only the erase question";
      EXPECT_EQ(tones.played.size(), 1u);
    } else {
      const auto texts = messages.texts();
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_NE(texts[1].find(inputs[c.broken]), std::string::npos) << texts[1];
      EXPECT_TRUE(tones.played.empty());
      EXPECT_FALSE(list.contains(inputs[c.broken]));
    }
    list.removeAll();
  }
}

// What the window's progress row shows of each running job, its entry and
// its progress file, is that job's own: whenever the file names an input
// (l3enc's first line does), it names the job's, never the file of an
// earlier job in the slot or of a job beside it. One job and three.
TEST_F(RealEncodingRun, EachRunningJobsProgressIsItsOwnEncoders) {
  for (const int jobs : {1, 3}) {
    SCOPED_TRACE(std::to_string(jobs) + " at once");
    ui.runPending();
    TempDir caseDir;
    startIn(caseDir);
    settings.EnvSet.EncoderJobs = jobs;
    panel.riffInput = true;
    panel.CheckBox1OnClick();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) list.append(wav(name, 20.0));

    const SessionEndsPosted told(launcher, ui, [&](std::uint16_t session) { encoding.sessionEnded(session); });
    std::size_t looked = 0;
    runToTheEnd(std::chrono::seconds(120), [&] {
      for (const RunningJob& job : encoding.runningJobs()) {
        const std::string shown = ReadFile(job.progressPath);
        const std::size_t colon = shown.find(": WAVE");
        if (colon == std::string::npos) continue;
        ++looked;
        EXPECT_EQ(shown.substr(0, colon), job.entry) << "the progress file of " << job.entry;
      }
    });
    EXPECT_GT(looked, 0u) << "never saw a job's progress";
    EXPECT_TRUE(list.empty()) << ::testing::PrintToString(messages.texts());
  }
}

}  // namespace
}  // namespace tonvik
