/*
 * Averages percent points over the list's entries.
 */
#include "encoding/run_progress.h"

#include <algorithm>

namespace tonvik {

int RunPercent(std::size_t entriesAtRun, std::size_t jobsDone, const std::vector<int>& runningPercents) {
  if (entriesAtRun == 0) return 0;
  long long points = static_cast<long long>(jobsDone) * 100;
  for (const int percent : runningPercents) points += std::clamp(percent, 0, 100);
  // With 4 entries, 1 done and one running at 50: 150 / 4 = 37, rounded down.
  return static_cast<int>(std::clamp(points / static_cast<long long>(entriesAtRun), 0LL, 100LL));
}

}  // namespace tonvik
