// The offset search's rule, on tables of tracks' sums at a few shifts and
// the database's blocks: which shift wins, how ties go, and what proves
// nothing.
#include <gtest/gtest.h>

#include "proof/offset_match.h"

namespace tonvik {
namespace {

// A track's sums at the shifts a case is about, and at two more that
// match nothing, as every real track has.
TrackOffsetSums track(int index, std::map<int, std::uint32_t> sums) {
  sums.emplace(-1, 0x11111111u + static_cast<std::uint32_t>(index));
  sums.emplace(1, 0x22222222u + static_cast<std::uint32_t>(index));
  return {index, std::move(sums)};
}

ArBlock block(std::vector<ArTrackEntry> tracks) {
  ArBlock b;
  b.trackCount = static_cast<int>(tracks.size());
  b.tracks = std::move(tracks);
  return b;
}

TEST(OffsetMatch, TheWinnerByTracksThenConfidenceThenPreference) {
  struct Case {
    const char* what;
    std::vector<TrackOffsetSums> tracks;
    std::vector<ArBlock> blocks;
    std::optional<int> offset;
    int matched;
    std::string line;
  };
  const Case cases[] = {
      {"one track matches at +667",
       {track(0, {{667, 0xa1}, {0, 0xb1}})},
       {block({{5, 0x1234, 0xa1}})},
       667, 1, "Offset +667: 1 of 1 track matches AccurateRip (confidence 5)"},
      {"several tracks agree, and the second track's index is its own",
       {track(0, {{667, 0xa1}}), track(1, {{667, 0xa2}, {30, 0xc2}}), track(3, {{667, 0xa4}})},
       {block({{3, 0, 0xa1}, {3, 0, 0xa2}, {3, 0, 0xb3}, {3, 0, 0xa4}})},
       667, 3, "Offset +667: 3 of 3 tracks match AccurateRip (confidence 9)"},
      {"more tracks beat more confidence",
       {track(0, {{6, 0xa1}, {-582, 0xf1}}), track(1, {{6, 0xa2}})},
       {block({{1, 0, 0xa1}, {1, 0, 0xa2}}), block({{200, 0, 0xf1}, {0, 0, 0}})},
       6, 2, "Offset +6: 2 of 2 tracks match AccurateRip (confidence 2)"},
      {"as many tracks: the higher confidence, summed over blocks",
       {track(0, {{48, 0xa1}, {102, 0xb1}})},
       {block({{4, 0, 0xa1}}), block({{3, 0, 0xb1}}), block({{3, 0, 0xb1}})},
       102, 1, "Offset +102: 1 of 1 track matches AccurateRip (confidence 6)"},
      {"a tie goes to the common list's earlier offset",
       {track(0, {{667, 0xa1}, {48, 0xb1}})},
       {block({{2, 0, 0xa1}}), block({{2, 0, 0xb1}})},
       48, 1, "Offset +48: 1 of 1 track matches AccurateRip (confidence 2)"},
      {"a tie with 0 goes to 0",
       {track(0, {{0, 0xa1}, {6, 0xb1}})},
       {block({{2, 0, 0xa1}}), block({{2, 0, 0xb1}})},
       0, 1, "Offset 0: 1 of 1 track matches AccurateRip (confidence 2)"},
      {"a tie off the list goes to the listed one",
       {track(0, {{1000, 0xa1}, {-472, 0xb1}})},
       {block({{2, 0, 0xa1}}), block({{2, 0, 0xb1}})},
       -472, 1, "Offset -472: 1 of 1 track matches AccurateRip (confidence 2)"},
      {"a tie of two unlisted shifts goes to the smaller, then the positive",
       {track(0, {{-700, 0xa1}, {700, 0xb1}, {900, 0xc1}})},
       {block({{2, 0, 0xa1}}), block({{2, 0, 0xb1}}), block({{2, 0, 0xc1}})},
       700, 1, "Offset +700: 1 of 1 track matches AccurateRip (confidence 2)"},
      {"nothing matches",
       {track(0, {{667, 0xa1}}), track(1, {{667, 0xa2}})},
       {block({{9, 0, 0xdead}, {9, 0, 0xbeef}})},
       std::nullopt, 0, "No offset matches AccurateRip (2 tracks tried)"},
      {"confidence 0 entries are ignored",
       {track(0, {{667, 0xa1}, {6, 0xb1}})},
       {block({{0, 0, 0xa1}}), block({{1, 0, 0xb1}})},
       6, 1, "Offset +6: 1 of 1 track matches AccurateRip (confidence 1)"},
      {"a frame 450 sum of 0 proves nothing, silence being 0 at every shift",
       {track(0, {{0, 0}, {12, 0}, {667, 0}})},
       {block({{7, 0, 0}})},
       std::nullopt, 0, "No offset matches AccurateRip (1 track tried)"},
      {"a track beyond a block's tracks finds nothing there",
       {track(5, {{667, 0xa1}})},
       {block({{3, 0, 0xa1}})},
       std::nullopt, 0, "No offset matches AccurateRip (1 track tried)"},
      {"no tracks tried",
       {},
       {block({{3, 0, 0xa1}})},
       std::nullopt, 0, "No offset matches AccurateRip (0 tracks tried)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OffsetSearchResult result = MatchOffset(c.tracks, c.blocks);
    EXPECT_EQ(result.offset, c.offset);
    EXPECT_EQ(result.tracksMatched, c.matched);
    EXPECT_EQ(result.tracksTried, static_cast<int>(c.tracks.size()));
    EXPECT_EQ(result.line, c.line);
  }
}

// One block matching the same track at one shift twice over (a pressing
// listed twice) is one track matched, with both confidences.
TEST(OffsetMatch, EachTrackCountsOnceForAShift) {
  const OffsetSearchResult result =
      MatchOffset({track(0, {{667, 0xa1}}), track(1, {{30, 0xb2}})},
                  {block({{2, 0, 0xa1}, {1, 0, 0}}), block({{3, 0, 0xa1}, {1, 0, 0}}), block({{1, 0, 0}, {1, 0, 0xb2}})});
  EXPECT_EQ(result.offset, 667);
  EXPECT_EQ(result.tracksMatched, 1);
  EXPECT_EQ(result.line, "Offset +667: 1 of 2 tracks matches AccurateRip (confidence 5)");
}

}  // namespace
}  // namespace tonvik
