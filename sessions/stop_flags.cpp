/*
 * Both flags start out clear, before either run begins.
 */
#include "sessions/stop_flags.h"

namespace tonvik {

std::atomic<bool> RunStopped{false};
std::atomic<bool> LeechStopped{false};

}  // namespace tonvik
