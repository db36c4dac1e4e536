// The benchmark process's own peak resident memory, as the kernel keeps it
// (VmHWM in /proc/self/status): what Tonvik's side of a run needed at most,
// the encoders being processes of their own.
#pragma once

namespace tonvik::bench {

// In KiB; -1 when the kernel does not say.
long PeakResidentKib();

// The largest peak of the children reaped so far (the encoders), in KiB.
long LargestChildPeakKib();

}  // namespace tonvik::bench
