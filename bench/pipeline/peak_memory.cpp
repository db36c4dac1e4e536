/*
 * Reads peak-memory figures from the Linux kernel, by text scan and by system call.
 */
#include "bench/pipeline/peak_memory.h"

#include <fstream>
#include <string>
#include <sys/resource.h>

namespace tonvik::bench {

long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // stol skips the padding after the six-character key and stops at the unit.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

long LargestChildPeakKib() {
  rusage usage{};
  if (::getrusage(RUSAGE_CHILDREN, &usage) != 0) return -1;
  return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace tonvik::bench
