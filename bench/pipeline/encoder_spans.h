// What the encoder processes' start and end times say about the front end:
// how long each ended encoder's slot stood empty before Tonvik started the
// next one, and how many encoders ran at once. Pure functions, so the same
// figures come out whether the run starts one job at a time or several.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace tonvik::bench {

using Clock = std::chrono::steady_clock;

struct EncoderSpan {
  Clock::time_point started;             // the launcher's start returned: exec'd
  std::optional<Clock::time_point> ended;  // the kernel's word that it exited
};

// For every encoder that ended before some later start: milliseconds from
// its end to the first start at or after that end. One job at a time, that
// is the gap between consecutive encoders; an end after the last start has
// no wait and is left out.
std::vector<double> WaitsAfterEnds(const std::vector<EncoderSpan>& spans);

double Median(std::vector<double> values);  // 0 for none

double MsBetween(Clock::time_point from, Clock::time_point to);

}  // namespace tonvik::bench
