// The progress line on standard output, as a console encoder shows it:
// percent, position of total and speed against real time, redrawn in place
// with a carriage return a few times a second.
#pragma once

#include <chrono>
#include <cstdio>

namespace tonvik::l3enc {

class Progress {
public:
  // totalFrames < 0: the length is not known.
  Progress(long long totalFrames, int sampleRate, std::FILE* out = stdout);

  void update(long long doneFrames);
  // The last redraw and the end of the line.
  void finish(long long doneFrames);

private:
  void draw(long long doneFrames);

  using Clock = std::chrono::steady_clock;
  long long total_;
  int rate_;
  std::FILE* out_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace tonvik::l3enc
