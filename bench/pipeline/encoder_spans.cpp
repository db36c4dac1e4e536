/*
 * Turns recorded encoder times into gaps and their median. The starts are sorted apart from the
 * ends, so the spans may come in any order.
 */
#include "bench/pipeline/encoder_spans.h"

#include <algorithm>
#include <utility>

namespace tonvik::bench {

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::vector<double> WaitsAfterEnds(const std::vector<EncoderSpan>& spans) {
  std::vector<Clock::time_point> starts;
  for (const EncoderSpan& span : spans) starts.push_back(span.started);
  std::sort(starts.begin(), starts.end());
  std::vector<double> waits;
  for (const EncoderSpan& span : spans) {
    if (!span.ended) continue;
    // With starts at 0 and 105 ms and the first encoder ending at 100, the wait is 5 ms. Two ends
    // with no start between them both find the same next start.
    const auto next = std::lower_bound(starts.begin(), starts.end(), *span.ended);
    if (next != starts.end()) waits.push_back(MsBetween(*span.ended, *next));
  }
  return waits;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace tonvik::bench
