#include "settings/encoder_jobs.h"

#include <algorithm>
#include <sched.h>
#include <thread>

#include "settings/ini_lines.h"

namespace tonvik {

int AvailableCores() {
  // A process pinned to two cores (taskset, a container's cpuset) gains
  // nothing from eight encoders fighting over them.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

int ClampEncoderJobs(int jobs, int cores) {
  return std::clamp(jobs, 1, std::max(1, cores));
}

int EncoderJobsFromLine(std::string_view line, int cores) {
  const auto value = ParseIniNumber(line);
  if (!value || *value < 1) return 1;
  return ClampEncoderJobs(static_cast<int>(std::min<std::int64_t>(*value, 1 << 20)), cores);
}

}  // namespace tonvik
