/*
 * Keeps the grabber's track bars and its settings record in step. A move clamps the position,
 * stores it and writes the matching field, and may then push other bars, because jitter match,
 * jitter skew and sector burst must stay strictly rising. Filling and restoring defaults take the
 * same path, so filling can also change the record it reads from.
 */
#include "settings/leech_track_bars.h"

#include <algorithm>

#include "settings/buffer_scale.h"

namespace tonvik {
namespace {

// Indexed by the bar's enum value, so the rows must keep that order. The limits of match, skew and
// burst are one apart, which leaves room for a bar pushed one step past its neighbour.
constexpr std::array<BarRange, kLeechBarCount> kRanges{{
    {0, 20, 0},                                       // SpeenUp Delay
    {3, 50, 3},                                       // Sector Burst
    {0, 20, 0},                                       // Sector retry
    {2, 49, 7},                                       // Jitter Skew
    {1, 48, 5},                                       // Jitter Match
    {0, 50, 0},                                       // Jitter Retry
    {kBufferFirstPosition, kBufferLastPosition, 0},  // Buffer Size
}};

}  // namespace

BarRange RangeOf(LeechBar bar) { return kRanges[static_cast<int>(bar)]; }

// The minimums 1, 2 and 3 already put match, skew and burst in rising order.
LeechTrackBars::LeechTrackBars() {
  for (int i = 0; i < kLeechBarCount; ++i) positions_[i] = kRanges[i].min;
}

void LeechTrackBars::move(LeechBar bar, int position, TLeechSet& leech) {
  const BarRange range = RangeOf(bar);
  // Stored before changed() runs: the pushed neighbour compares against the new position and does
  // not push back, which ends the recursion.
  positions_[static_cast<int>(bar)] = std::clamp(position, range.min, range.max);
  changed(bar, leech);
}

void LeechTrackBars::changed(LeechBar bar, TLeechSet& leech) {
  const auto at = [this](LeechBar b) { return position(b); };
  const auto field = static_cast<std::int16_t>(at(bar));
  switch (bar) {
    case LeechBar::SpinUpDelay: leech.SpinUpDelay = field; break;
    case LeechBar::SectorRetry: leech.SectorRetry = field; break;
    case LeechBar::JitterRetry: leech.JitterRetry = field; break;
    case LeechBar::Buffer: leech.BufferSize = BufferSizeAt(at(bar)); break;
    // With match 5, skew 7 and burst 8, moving match to 10 pushes skew to 11, which in turn pushes
    // burst to 12.
    case LeechBar::JitterMatch:
      leech.JitterMatch = field;
      if (at(LeechBar::JitterMatch) >= at(LeechBar::JitterSkew))
        move(LeechBar::JitterSkew, at(LeechBar::JitterMatch) + 1, leech);
      break;
    // The middle bar can push either way; the outer two reach each other only through it.
    case LeechBar::JitterSkew:
      leech.JitterSkew = field;
      if (at(LeechBar::JitterSkew) <= at(LeechBar::JitterMatch))
        move(LeechBar::JitterMatch, at(LeechBar::JitterSkew) - 1, leech);
      if (at(LeechBar::JitterSkew) >= at(LeechBar::SectorBurst))
        move(LeechBar::SectorBurst, at(LeechBar::JitterSkew) + 1, leech);
      break;
    case LeechBar::SectorBurst:
      leech.SectorBurst = field;
      if (at(LeechBar::SectorBurst) <= at(LeechBar::JitterSkew))
        move(LeechBar::JitterSkew, at(LeechBar::SectorBurst) - 1, leech);
      break;
  }
}

void LeechTrackBars::fill(TLeechSet& leech) {
  // Each value is read just before its bar moves: an earlier bar's push
  // may already have changed it.
  move(LeechBar::SpinUpDelay, leech.SpinUpDelay, leech);
  // On fresh bars, a stored burst of 5 and skew of 9 end with burst at 10, as the later move wins.
  move(LeechBar::SectorBurst, leech.SectorBurst, leech);
  move(LeechBar::SectorRetry, leech.SectorRetry, leech);
  move(LeechBar::JitterSkew, leech.JitterSkew, leech);
  move(LeechBar::JitterMatch, leech.JitterMatch, leech);
  move(LeechBar::JitterRetry, leech.JitterRetry, leech);
  // A size between steps is rewritten: 700 kB gives position 15, which stores 640.
  move(LeechBar::Buffer, BufferPositionFor(leech.BufferSize), leech);
}

// Burst goes first, then skew below it, then match below that, so no move disturbs a default
// already set, wherever the bars stood.
void LeechTrackBars::restoreDefaults(TLeechSet& leech) {
  move(LeechBar::SpinUpDelay, 1, leech);
  move(LeechBar::SectorBurst, 27, leech);
  move(LeechBar::SectorRetry, 5, leech);
  move(LeechBar::JitterSkew, 5, leech);
  move(LeechBar::JitterMatch, 3, leech);
  move(LeechBar::JitterRetry, 9, leech);
  // Position 2 stores 64 kB.
  move(LeechBar::Buffer, 2, leech);
  leech.AbortOnJitter = true;
  leech.OverrideDetection = false;
  leech.RawOutput = false;
}

}  // namespace tonvik
