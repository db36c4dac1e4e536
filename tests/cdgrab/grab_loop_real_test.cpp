// The grab loop end to end: the real leech grabs from a generated disc
// image and the real l3enc encodes, started by the real launcher; the test
// only plays the timers and the UI thread.
#include <gtest/gtest.h>

#include <filesystem>

#include "real_grab_rig.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The rig's parts under the names the tests use; the image is the tones disc.
class RealGrabLoop : public ::testing::Test, protected RealGrabRig {
protected:
  RealGrabLoop() : RealGrabRig(fixtures::tonesImage()) {}

  void untilIdle() { ASSERT_TRUE(RealGrabRig::untilIdle()); }
  void scanAndGrab(std::initializer_list<int> tracks) {
    ASSERT_TRUE(scan()) << (messages.texts().empty() ? "" : messages.texts()[0]);
    ASSERT_EQ(listing.count(), 6 + image.tracks.size());
    startGrab(tracks);
    untilIdle();
  }

  const fixtures::ImageSpec& image = image_;
};

TEST_F(RealGrabLoop, AddModeGrabsBitExactAndListsTheFiles) {
  scanAndGrab({3, 1});
  EXPECT_EQ(encodingList.paths(), (std::vector<std::string>{wav(1), wav(3)}));
  EXPECT_EQ(readWavSamples(wav(1)), fixtures::trackSamples(image, 1));
  EXPECT_EQ(readWavSamples(wav(3)), fixtures::trackSamples(image, 3));
  EXPECT_FALSE(fs::exists(wav(2)));
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(RealGrabLoop, JustGrabWritesTheFilesAndListsNothing) {
  view.mode = AfterGrab::JustGrab;
  scanAndGrab({1, 2});
  EXPECT_TRUE(encodingList.empty());
  EXPECT_EQ(readWavSamples(wav(2)), fixtures::trackSamples(image, 2));
  EXPECT_TRUE(fs::exists(wav(1)));
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(RealGrabLoop, AutoEncodeGrabsAndEncodesTrackByTrack) {
  view.mode = AfterGrab::AutoEncode;
  encodingView.autoEncode = true;
  settings.EnvSet.EraseAfterEncoding = true;
  scanAndGrab({1, 2});
  EXPECT_TRUE(encodingList.empty());
  for (int track : {1, 2}) {
    EXPECT_FALSE(fs::exists(wav(track))) << "erased once encoded";
    const Mp3Contents contents = probeMp3(mp3(track));
    ASSERT_TRUE(contents.valid) << mp3(track);
    EXPECT_EQ(contents.channels, 2);
    const long long expected = static_cast<long long>(fixtures::trackSamples(image, track).size()) / 2;
    EXPECT_NEAR(static_cast<double>(contents.framesPerChannel()), static_cast<double>(expected), 1152.0);
    EXPECT_EQ(contents.id3.at("TIT2"), image.tracks[static_cast<std::size_t>(track - 1)].title)
        << "the CD-Text title travels through the WAV into the MP3";
  }
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

// Told of each grabber's and encoder's end (the encoder's first, as the
// main window listens before the CD window), the scan, both grabs and
// both encodings follow one another without a single tick of any timer.
TEST_F(RealGrabLoop, TheSessionsEndsAloneCarryScanGrabsAndEncodings) {
  view.mode = AfterGrab::AutoEncode;
  encodingView.autoEncode = true;
  const SessionEndsPosted toEncoding(launcher, ui, [&](std::uint16_t session) { encoding.sessionEnded(session); });
  const SessionEndsPosted toLoop(launcher, ui, [&](std::uint16_t session) { loop.sessionEnded(session); });
  const auto untilIdleUnticked = [&] {
    return WaitUntil([&] {
      ui.runPending();
      return !loop.busy() && !encoding.active();
    }, std::chrono::seconds(180));
  };
  loop.BitBtn1OnClick();
  ASSERT_TRUE(untilIdleUnticked()) << "the scan";
  ASSERT_TRUE(loop.TracksListed()) << (messages.texts().empty() ? "" : messages.texts()[0]);
  for (int t : {1, 2}) listing.setTrackSelected(t, true);
  loop.ButtonCloseOnClick();
  ASSERT_TRUE(untilIdleUnticked()) << "the grabs and encodings";
  for (int track : {1, 2}) EXPECT_TRUE(probeMp3(mp3(track)).valid) << mp3(track);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

TEST_F(RealGrabLoop, NoDiscIsReportedAndNothingIsListed) {
  settings.LeechSet.CDDrive = dir.path() + "no-such-disc.cue";
  loop.BitBtn1OnClick();
  untilIdle();
  EXPECT_FALSE(loop.TracksListed());
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(messages.texts()[0].rfind("LeechErr: ", 0), 0u);
  EXPECT_NE(messages.texts()[0].find("no-such-disc.cue"), std::string::npos) << messages.texts()[0];
}

}  // namespace
}  // namespace tonvik
