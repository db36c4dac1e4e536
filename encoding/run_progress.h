// The whole encoding run's progress for the main window's bar: the list
// as it stood at Run, of which `jobsDone` entries are encoded and the
// running jobs part-way. Entries added or removed meanwhile can push the
// sum past either end, so it is kept within 0 to 100.
#pragma once

#include <cstddef>
#include <vector>

namespace tonvik {

// Each running job's percentage (0 to 100, 0 when not known yet).
int RunPercent(std::size_t entriesAtRun, std::size_t jobsDone, const std::vector<int>& runningPercents);

}  // namespace tonvik
