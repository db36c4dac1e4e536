// The rules behind the settings dialog that hold without any window: the
// buffer scale both ways, the track-bar ordering under any sequence of
// moves, and what a chosen directory becomes.
#include <random>

#include <gtest/gtest.h>

#include "outside/leech_help.h"
#include "settings/buffer_scale.h"
#include "settings/chosen_paths.h"
#include "settings/leech_track_bars.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

TEST(BufferScale, PositionsGiveTheirSizesAndSizesTheirPositions) {
  // The pairs lie around the places where the step widens: 320 to 384 is a step of 64, 1024 to
  // 1152 one of 128, and 2048 to 2304 one of 256.
  const std::pair<int, int> steps[] = {{1, 32},    {2, 64},    {10, 320},  {11, 384},  {21, 1024},
                                       {22, 1152}, {29, 2048}, {30, 2304}, {36, 3840}, {40, 4864}};
  for (const auto& [position, size] : steps) EXPECT_EQ(BufferSizeAt(position), size) << position;
  for (int p = kBufferFirstPosition; p <= kBufferLastPosition; ++p) {
    // Going to a size and back must return the same position. That needs sizes that rise strictly,
    // which the next check confirms from the second position on.
    EXPECT_EQ(BufferPositionFor(BufferSizeAt(p)), p) << p;
    if (p > 1) {
      EXPECT_GT(BufferSizeAt(p), BufferSizeAt(p - 1)) << p;
    }
  }
}

// Filling also corrects the record, so the stored size and the bar agree at once. For example 1100
// lies between 1024 and 1152 and becomes 1024; sizes below the scale become 32 and those above it
// 4864.
TEST(BufferScale, SizesOffTheScaleShowAsTheStepAtOrBelow) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {
      {100, 96}, {1100, 1024}, {0, 32}, {-7, 32}, {4000, 3840}, {4864, 4864}, {5000, 4864}, {70000, 4864}};
  for (const auto& [stored, shown] : sizes) {
    LeechTrackBars bars;
    TLeechSet leech;
    leech.BufferSize = stored;
    bars.fill(leech);
    EXPECT_EQ(leech.BufferSize, shown) << stored;
    EXPECT_EQ(BufferSizeAt(bars.position(LeechBar::Buffer)), shown) << stored;
  }
}

// Whatever the user does, match < skew < burst holds, every bar stays in
// range and every field shows its bar.
TEST(LeechTrackBars, AnySequenceOfMovesKeepsTheOrderingAndTheFields) {
  // The fixed seed gives the same moves on each run, so a failure at a given step can be repeated.
  std::mt19937 random(20261223);
  LeechTrackBars bars;
  TLeechSet leech;
  bars.fill(leech);
  for (int step = 0; step < 5000; ++step) {
    const auto bar = static_cast<LeechBar>(random() % kLeechBarCount);
    const BarRange range = RangeOf(bar);
    // Targets run from three below the minimum to three above the maximum, so moves past both ends
    // are tried as well.
    const int target = range.min - 3 + static_cast<int>(random() % (range.max - range.min + 7));
    bars.move(bar, target, leech);
    const int match = bars.position(LeechBar::JitterMatch);
    const int skew = bars.position(LeechBar::JitterSkew);
    const int burst = bars.position(LeechBar::SectorBurst);
    // ASSERT stops at the first broken step; later steps would only repeat the damage.
    ASSERT_LT(match, skew) << "step " << step;
    ASSERT_LT(skew, burst) << "step " << step;
    for (int i = 0; i < kLeechBarCount; ++i) {
      const auto b = static_cast<LeechBar>(i);
      ASSERT_GE(bars.position(b), RangeOf(b).min);
      ASSERT_LE(bars.position(b), RangeOf(b).max);
    }
    ASSERT_EQ(leech.SpinUpDelay, bars.position(LeechBar::SpinUpDelay));
    ASSERT_EQ(leech.SectorBurst, burst);
    ASSERT_EQ(leech.SectorRetry, bars.position(LeechBar::SectorRetry));
    ASSERT_EQ(leech.JitterSkew, skew);
    ASSERT_EQ(leech.JitterMatch, match);
    ASSERT_EQ(leech.JitterRetry, bars.position(LeechBar::JitterRetry));
    ASSERT_EQ(leech.BufferSize, BufferSizeAt(bars.position(LeechBar::Buffer)));
  }
}

// The root keeps its single slash, and a backslash is an ordinary character in a name, not a
// separator.
TEST(ChosenPaths, DirectoriesEndInOneSeparator) {
  const std::pair<const char*, const char*> dirs[] = {
      {"/", "/"}, {"/data/mp3", "/data/mp3/"}, {"/data/mp3/", "/data/mp3/"}, {"/a b\\c", "/a b\\c/"}};
  for (const auto& [chosen, kept] : dirs) EXPECT_EQ(DirectoryText(chosen), kept) << chosen;
  EXPECT_EQ(EncoderInDirectory("/"), "/l3enc");
  EXPECT_EQ(EncoderInDirectory("/opt/l3"), "/opt/l3/l3enc");
}

// The directory is new and empty, so the manual cannot exist.
TEST(LeechHelp, AMissingManualIsReportedAsNotFoundWithoutStartingAnything) {
  test::TempDir dir;
  EXPECT_EQ(StartLeechManualViewer(dir.path() + "leech.inf"), ENOENT);
}

}  // namespace
}  // namespace tonvik
