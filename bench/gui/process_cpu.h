// The CPU time Tonvik's own process has used, all its threads counted and
// none of its children (the encoders): what the window's side of a run
// costs the machine.
#pragma once

namespace tonvik::bench {

// User plus system time of this process so far, in milliseconds.
double OwnCpuMs();

}  // namespace tonvik::bench
