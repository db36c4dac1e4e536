// "Find offset" with the real grabber on generated disc images and
// AccurateRip's answer from a loopback server: an image written as a drive
// of read offset +667 delivers it, and the search finds +667 from the
// reference audio's frame 450 sums; then what it says when it cannot.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "tests/leech/disc_images.h"
#include "metadata/lookup_sources.h"
#include "metadata/service_client.h"
#include "proof/drive_offset_worker.h"
#include "proof/offset_finder.h"
#include "settings/chosen_paths.h"
#include "tests/metadata/http_replay.h"
#include "tests/proof/ar_bytes.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::Answer;
using test::HttpReplay;
using test::Status;

constexpr int kSamplesPerSector = 588;

struct Submission {
  int confidence;
  std::uint32_t frame450;
};

// One block of a dBAR file for the disc the facts describe.
std::string arBlock(const DiscFacts& facts, const std::vector<Submission>& tracks) {
  const auto id = [](const std::string& hex) { return static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)); };
  ArBlock block{static_cast<int>(tracks.size()), id(facts.accurateRip.id1), id(facts.accurateRip.id2),
                id(facts.accurateRip.freedb), {}};
  // The tracks' checksums are no part of the search.
  for (const Submission& track : tracks) block.tracks.push_back({track.confidence, 0x12345678u, track.frame450});
  return test::ArBlockBytes(block);
}

class OffsetFinder : public ::testing::Test {
protected:
  OffsetFinder() {
    for (const fixtures::ImageSpec& image : {fixtures::drive667Image(), fixtures::longImage(), fixtures::tonesImage()})
      fixtures::writeImage(image, dir.path());
    const fixtures::ImageSpec reference = fixtures::longImage();
    for (int track = 1; track <= 3; ++track) sums.push_back(fixtures::frame450Sum(fixtures::trackSamples(reference, track)));
  }

  OffsetFinderSettings settingsFor(const std::string& image) const {
    OffsetFinderSettings settings;
    settings.leechProgram = LEECH_BINARY;
    settings.drive = dir.path() + image;
    settings.proof.accurateRipServer = replay.url();
    settings.proof.cacheDir = dir.path() + "cache/";
    return settings;
  }

  DiscFacts factsOf(const std::string& image) const {
    DiscLookupSettings grabber;
    grabber.leechProgram = LEECH_BINARY;
    grabber.drive = dir.path() + image;
    DiscFacts facts;
    std::string why;
    EXPECT_TRUE(ReadDiscFactsFromGrabber(grabber, stopped, facts, why)) << why;
    return facts;
  }

  OffsetSearchResult find(const std::string& image) {
    const OffsetFinderSettings settings = settingsFor(image);
    ServiceClient client(AccurateRipRules(settings.proof));
    const AccurateRipFetcher fetch = [&](const DiscFacts& facts, const std::atomic<bool>& stop) {
      return FetchAccurateRip(client, settings.proof, facts, stop);
    };
    return FindDriveOffset(settings, fetch, stopped);
  }

  void serve(const std::string& image, const std::string& body) {
    replay.answer("/accuraterip/" + factsOf(image).accurateRip.path, {Answer(body, "application/octet-stream")});
  }

  test::TempDir dir;
  HttpReplay replay;
  std::atomic<bool> stopped{false};
  std::vector<std::uint32_t> sums;  // the reference tracks' frame 450 sums
};

TEST_F(OffsetFinder, AnImageReadAsByADriveOfPlus667FindsPlus667) {
  const DiscFacts facts = factsOf("drive667.cue");
  ASSERT_EQ(facts.accurateRip.tracks, 3);
  // Two pressings: this one, and one whose audio differs.
  serve("drive667.cue", arBlock(facts, {{5, sums[0]}, {4, sums[1]}, {3, sums[2]}}) +
                            arBlock(facts, {{2, sums[0] ^ 1}, {2, sums[1] ^ 1}, {2, sums[2] ^ 1}}));
  const OffsetSearchResult result = find("drive667.cue");
  EXPECT_EQ(result.offset, 667) << result.line;
  EXPECT_EQ(result.tracksMatched, 3);
  EXPECT_EQ(result.tracksTried, 3);
  EXPECT_EQ(result.line, "Offset +667: 3 of 3 tracks match AccurateRip (confidence 12)");
  ASSERT_EQ(replay.requests().size(), 1u);
  EXPECT_EQ(replay.requests()[0].path, "/accuraterip/" + facts.accurateRip.path);

  // Again: the entry is in the cache now, and the answer the same.
  EXPECT_EQ(find("drive667.cue").offset, 667);
  EXPECT_EQ(replay.requests().size(), 1u);

  // The same disc read as written, as by a drive that reads exactly.
  ASSERT_EQ(factsOf("long.cue").accurateRip.path, facts.accurateRip.path);
  const OffsetSearchResult exact = find("long.cue");
  EXPECT_EQ(exact.offset, 0) << exact.line;
  EXPECT_EQ(exact.line, "Offset 0: 3 of 3 tracks match AccurateRip (confidence 12)");
}

TEST_F(OffsetFinder, OnlyTheTracksTheDatabaseListsAreRead) {
  const DiscFacts facts = factsOf("drive667.cue");
  serve("drive667.cue", arBlock(facts, {{0, sums[0]}, {7, sums[1]}, {2, 0}}));
  const OffsetSearchResult result = find("drive667.cue");
  EXPECT_EQ(result.offset, 667);
  EXPECT_EQ(result.tracksTried, 1) << "track 1 has no submission, track 3 no frame 450 sum";
  EXPECT_EQ(result.line, "Offset +667: 1 of 1 track matches AccurateRip (confidence 7)");
}

TEST_F(OffsetFinder, WhatItSaysWhenNoOffsetCanBeFound) {
  struct Case {
    const char* what;
    std::string image;
    std::function<void()> serve;
    std::string line;
  };
  const Case cases[] = {
      {"the disc is not in the database", "drive667.cue", [] {},
       "The disc is not in AccurateRip: its tracks cannot show the offset"},
      {"another pressing only", "drive667.cue",
       [&] { serve("drive667.cue", arBlock(factsOf("drive667.cue"), {{9, 0xdead}, {9, 0xbeef}, {9, 0xfeed}})); },
       "No offset matches AccurateRip (3 tracks tried)"},
      {"the server fails", "drive667.cue",
       [&] { replay.answer("/accuraterip/" + factsOf("drive667.cue").accurateRip.path, {Status(500)}); }, ""},
      {"tracks too short for frame 450", "tones.cue",
       [&] { serve("tones.cue", arBlock(factsOf("tones.cue"), {{9, 0xdead}, {9, 0xbeef}, {9, 0xfeed}})); },
       "No track of this disc is long enough and listed in AccurateRip to show the offset"},
      {"no disc", "no-such-disc.cue", [] {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path() + "cache/");
    c.serve();
    const OffsetSearchResult result = find(c.image);
    EXPECT_EQ(result.offset, std::nullopt);
    EXPECT_EQ(result.tracksMatched, 0);
    EXPECT_FALSE(result.line.empty());
    EXPECT_EQ(result.line.find('\n'), std::string::npos) << result.line;
    if (!c.line.empty()) {
      EXPECT_EQ(result.line, c.line);
    }
  }
}

// The tools as the program wires them: the live settings' grabber and
// server, the answers on the UI thread.
TEST_F(OffsetFinder, TheWorkerAnswersOnTheUiThreadFromTheLiveSettings) {
  const DiscFacts facts = factsOf("drive667.cue");
  serve("drive667.cue", arBlock(facts, {{5, sums[0]}, {4, sums[1]}, {3, sums[2]}}));
  LiveSettings live;
  live.LeechSet.LeechPath = fs::path(LEECH_BINARY).parent_path().string() + "/";
  ASSERT_EQ(live.LeechSet.LeechPath + kLeechProgram, fs::path(LEECH_BINARY).string());
  live.DiscSet.AccurateRipServer = replay.url();
  test::QueuedUiThread ui;
  DriveOffsetWorker worker(ui, live);
  const DriveOffsetTools tools = worker.tools();

  std::optional<DriveIdentity> identity;
  tools.identify(dir.path() + "drive667.cue", [&](DriveIdentity answer) { identity = answer; });
  ASSERT_TRUE(ui.runNext());
  ASSERT_TRUE(identity);
  EXPECT_TRUE(identity->image);

  std::optional<OffsetSearchResult> found;
  tools.find(dir.path() + "drive667.cue", [&](OffsetSearchResult answer) { found = answer; });
  ASSERT_TRUE(ui.runNext());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->offset, 667) << found->line;
}

}  // namespace
}  // namespace tonvik
