// The grab loop with the real leech when the source fails it: a disc image
// cut short or without its audio file, a named pipe in the place of either
// (which must not hang the grab), a drive that is not there, the
// grabber killed halfway through a track. Whatever breaks, nothing is
// handed on to the encoding list or the encoder, the loop is idle again
// with one message, and no program of ours runs on.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include "real_grab_rig.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/proc_stat.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr long kSectorBytes = 2352;

// After a failed grab or scan: the loop idle with exactly the one message
// that says what went wrong, no file handed on or encoded, nothing running.
void expectNothingHandedOn(RealGrabRig& rig, const std::string& messageHolds, const std::string& context) {
  SCOPED_TRACE(context);
  EXPECT_FALSE(rig.loop.busy());
  EXPECT_FALSE(rig.encoding.active());
  const auto texts = rig.messages.texts();
  ASSERT_EQ(texts.size(), 1u) << (texts.empty() ? "no message" : texts[0] + " | " + texts.back());
  EXPECT_NE(texts[0].find(messageHolds), std::string::npos) << texts[0];
  EXPECT_TRUE(rig.encodingList.empty());
  EXPECT_EQ(RealGrabRig::namesIn(rig.settings.EnvSet.OutPath), std::vector<std::string>{});
  for (const std::string& name : RealGrabRig::namesIn(rig.settings.LeechSet.TempPath))
    EXPECT_EQ(name.find(".wav"), std::string::npos) << "a track file appeared: " << name;
  EXPECT_TRUE(WaitUntil([] { return LiveChildren().empty(); })) << LiveChildren().front().name << " runs on";
}

struct SourceFault {
  const char* name;
  std::function<void(RealGrabRig&)> apply;
  // What the one message must hold.
  std::string messageHolds;
};

const std::vector<SourceFault>& sourceFaults() {
  static const std::vector<SourceFault> faults = {
      {"audio file missing", [](RealGrabRig& rig) { fs::remove(rig.image() + ".bin"); }, "does not exist"},
      {"image cut short inside track 2",
       [](RealGrabRig& rig) { fs::resize_file(rig.image() + ".bin", 300 * kSectorBytes + 1000); },
       "shorter than its table of contents"},
      {"image emptied", [](RealGrabRig& rig) { fs::resize_file(rig.image() + ".bin", 0); }, "tones.bin"},
      {"no such device", [](RealGrabRig& rig) { rig.settings.LeechSet.CDDrive = "/dev/nonexistent"; },
       "/dev/nonexistent"},
      {"a path to nothing",
       [](RealGrabRig& rig) { rig.settings.LeechSet.CDDrive = rig.dir.path() + "gone/nowhere.cue"; },
       "gone/nowhere.cue"},
      {"audio file a named pipe",
       [](RealGrabRig& rig) {
         fs::remove(rig.image() + ".bin");
         ASSERT_EQ(::mkfifo((rig.image() + ".bin").c_str(), 0666), 0);
       },
       "named pipe"},
      {"a named pipe for a drive",
       [](RealGrabRig& rig) {
         rig.settings.LeechSet.CDDrive = rig.dir.path() + "pipe.cue";
         ASSERT_EQ(::mkfifo(rig.settings.LeechSet.CDDrive.c_str(), 0666), 0);
       },
       "neither a CD drive nor a disc image"},
      {"a directory for a drive", [](RealGrabRig& rig) { rig.settings.LeechSet.CDDrive = rig.dir.path() + "disc"; },
       "neither a CD drive nor a disc image"},
  };
  return faults;
}

TEST(GrabPipelineFaults, ABrokenSourceBeforeTheScanListsNothing) {
  for (const SourceFault& fault : sourceFaults()) {
    RealGrabRig rig(fixtures::tonesImage());
    fault.apply(rig);
    EXPECT_FALSE(rig.scan()) << fault.name;
    expectNothingHandedOn(rig, fault.messageHolds, fault.name);
  }
}

// The disc listed fine, then went bad or away before the grab: the track
// whose grab fails is neither listed for encoding nor encoded.
TEST(GrabPipelineFaults, ASourceThatFailsAfterTheScanHandsNothingOn) {
  for (const AfterGrab mode : {AfterGrab::AddToEncodingList, AfterGrab::AutoEncode}) {
    for (const SourceFault& fault : sourceFaults()) {
      for (const int track : {1, 3}) {
        const std::string context = std::string(fault.name) + ", track " + std::to_string(track) +
                                    (mode == AfterGrab::AutoEncode ? ", auto-encode" : ", add to list");
        RealGrabRig rig(fixtures::tonesImage());
        rig.view.mode = mode;
        rig.encodingView.autoEncode = mode == AfterGrab::AutoEncode;
        ASSERT_TRUE(rig.scan()) << context;
        fault.apply(rig);
        rig.startGrab({track, 2});
        ASSERT_TRUE(rig.untilIdle()) << context;
        expectNothingHandedOn(rig, "LeechErr", context);
        EXPECT_NE(rig.messages.texts()[0].find(fault.messageHolds), std::string::npos) << context;
      }
    }
  }
}

// SIGKILL cannot be caught, so leech leaves its part file and may leave
// an older file under the track's name: the loop must trust neither. A
// minute of audio grabs quickly from an image, so a kill can come too late;
// such a try proves nothing and is repeated.
TEST(GrabPipelineFaults, TheGrabberKilledMidTrackHandsNothingOn) {
  struct Case {
    const char* name;
    AfterGrab mode;
    bool olderWavThere;  // a whole WAV of an earlier grab under the track's name
  };
  const Case cases[] = {
      {"add to list", AfterGrab::AddToEncodingList, false},
      {"auto-encode", AfterGrab::AutoEncode, false},
      {"add to list over an older grab", AfterGrab::AddToEncodingList, true},
      {"auto-encode over an older grab", AfterGrab::AutoEncode, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool killedMidTrack = false;
    for (int attempt = 0; attempt < 20 && !killedMidTrack; ++attempt) {
      RealGrabRig rig(fixtures::stopImage());
      rig.view.mode = c.mode;
      rig.encodingView.autoEncode = c.mode == AfterGrab::AutoEncode;
      const std::string wav = rig.wav(1), part = wav + ".part";
      std::string olderWav;
      if (c.olderWavThere) {
        writeWav(wav, tone(44100, 2, 0.5), 2, 44100);
        olderWav = ReadFile(wav);
        rig.messages.answerNext(true);  // overwrite it
      }
      ASSERT_TRUE(rig.scan());
      rig.messages.clear();
      rig.startGrab({1});
      const pid_t leech = ChildNamed("leech");
      ASSERT_NE(leech, 0) << "leech was started";
      // Some audio in the part file, the rest still to come.
      std::error_code error;
      while (ProcessAlive(leech) && !(fs::file_size(part, error) > 200000 && !error))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      ::kill(leech, SIGKILL);
      ASSERT_TRUE(rig.untilIdle());
      if (rig.launcher.SessionSignal(rig.settings.LeechSet.LeechSession) != SIGKILL) continue;  // too late
      killedMidTrack = true;

      const auto texts = rig.messages.texts();
      const std::size_t questions = c.olderWavThere ? 1 : 0;
      ASSERT_EQ(texts.size(), questions + 1) << texts.back();
      EXPECT_EQ(texts.back(), "Leech stopped by signal 9 (Killed)!");
      EXPECT_TRUE(rig.encodingList.empty());
      EXPECT_EQ(RealGrabRig::namesIn(rig.settings.EnvSet.OutPath), std::vector<std::string>{}) << "nothing encoded";
      if (c.olderWavThere)
        EXPECT_EQ(ReadFile(wav), olderWav) << "the older grab is kept as it was";
      else
        EXPECT_FALSE(fs::exists(wav));
      EXPECT_FALSE(rig.loop.busy());
      EXPECT_TRUE(WaitUntil([] { return LiveChildren().empty(); }));
    }
    EXPECT_TRUE(killedMidTrack) << "every grab finished before the kill reached it";
  }
}

}  // namespace
}  // namespace tonvik
