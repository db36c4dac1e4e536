/*
 * Draws a one-line progress display that overwrites itself. The constructor draws it at zero,
 * update() redraws no sooner than the interval allows, and finish() draws regardless of the
 * interval and ends the line. All three go through draw(), which works from frame counts and the
 * time since construction.
 */
#include "tools/l3enc/progress.h"

#include <string>

namespace tonvik::l3enc {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

std::string clockText(double seconds) {
  // Rounded to tenths before the split, so a carry reaches the minutes: 59.96 gives 600 tenths and
  // prints 1:00.0, not 0:60.0.
  const long long tenths = static_cast<long long>(seconds * 10 + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

}  // namespace

Progress::Progress(long long totalFrames, int sampleRate, std::FILE* out)
    : total_(totalFrames), rate_(sampleRate), out_(out), start_(Clock::now()), lastDraw_(start_) {
  draw(0);
}

void Progress::update(long long doneFrames) {
  const auto now = Clock::now();
  if (now - lastDraw_ < kRedrawEvery) return;
  lastDraw_ = now;
  draw(doneFrames);
}

void Progress::finish(long long doneFrames) {
  draw(doneFrames);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void Progress::draw(long long doneFrames) {
  const double position = static_cast<double>(doneFrames) / rate_;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  std::string line = "\r";
  char part[64];
  if (total_ > 0) {
    std::snprintf(part, sizeof part, "%3d%%  ", static_cast<int>(doneFrames * 100 / total_));
    line += part;
    line += clockText(position) + " of " + clockText(static_cast<double>(total_) / rate_);
  } else {
    line += clockText(position);
  }
  // Dividing by a near-zero time would give a wild figure, so the first draw shows no speed.
  if (elapsed > 0.05) {
    std::snprintf(part, sizeof part, "  %.1fx", position / elapsed);
    line += part;
  }
  // Blanks cover what a longer earlier line left on screen.
  line += "        ";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace tonvik::l3enc
