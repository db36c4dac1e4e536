// Catches a program in the middle of writing its output: it is let run in
// slices of a few milliseconds until it is caught stopped (SIGSTOP) with
// something in its part file and the final file not yet in place, however
// busy the machine. For the tests that change or kill what is being
// encoded mid-job.
#pragma once

#include <string>
#include <sys/types.h>

namespace tonvik::test {

// False when the program ended first. The caller sends SIGCONT.
bool StopMidWrite(pid_t pid, const std::string& partPath, const std::string& finalPath);

}  // namespace tonvik::test
