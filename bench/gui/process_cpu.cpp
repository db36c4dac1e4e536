/*
 * Adds the user and system times that getrusage reports for the calling process, giving 0 if the
 * call fails.
 */
#include "bench/gui/process_cpu.h"

#include <sys/resource.h>

namespace tonvik::bench {
namespace {

double ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; }

}  // namespace

double OwnCpuMs() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace tonvik::bench
