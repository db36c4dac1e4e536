/*
 * Checks that RunPercent() adds 100 for each finished job to the running percentages and divides
 * by the entries at Run, rounding down.
 */
#include <gtest/gtest.h>

#include "encoding/run_progress.h"

namespace tonvik {
namespace {

TEST(RunProgress, DoneAndRunningPartsOfTheListAtRun) {
  struct Case {
    const char* what;
    std::size_t entriesAtRun, jobsDone;
    std::vector<int> running;
    int expected;
  };
  // One job at 50 of 4 entries gives 50 / 4 = 12. Three done plus 70 over 2 entries would be 185
  // and is capped at 100. 250 and -40 count as 100 and 0, giving 50.
  const Case cases[] = {
      {"just started", 4, 0, {}, 0},
      {"first job half-way", 4, 0, {50}, 12},
      {"two done, one at 40", 4, 2, {40}, 60},
      {"two running at once", 4, 1, {50, 30}, 45},
      {"last job finishing", 4, 3, {100}, 100},
      {"all done", 4, 4, {}, 100},
      {"an empty list at Run", 0, 0, {}, 0},
      {"entries added meanwhile: more done than there were", 2, 3, {70}, 100},
      {"a percentage out of range counts as its bound", 2, 0, {250, -40}, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunPercent(c.entriesAtRun, c.jobsDone, c.running), c.expected) << c.what;
}

}  // namespace
}  // namespace tonvik
