// The stop flags of the encoding run and of the grab run. The run's worker
// thread and the UI thread both write RunStopped, hence atomic.
#pragma once

#include <atomic>

namespace tonvik {

extern std::atomic<bool> RunStopped;
extern std::atomic<bool> LeechStopped;

}  // namespace tonvik
