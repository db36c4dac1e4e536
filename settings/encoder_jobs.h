// How many encoder jobs may run at once: one by default, at most one per
// core this process may use. Stored as line 21 of tonvik.ini, after the
// twenty lines older files hold, so those still read as one job at a time.
#pragma once

#include <string>
#include <string_view>

namespace tonvik {

// The cores this process may run on (its affinity), at least 1.
int AvailableCores();

// Line 21: a missing line or a bad value is 1; more than `cores` is `cores`.
int EncoderJobsFromLine(std::string_view line, int cores);

// Clamped to 1 .. cores.
int ClampEncoderJobs(int jobs, int cores);

}  // namespace tonvik
