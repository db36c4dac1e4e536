// The seven track bars of the dialog's "Leech" page as positions, with the
// rules that tie them to the grabber's settings: a bar never leaves its
// range, every move is written into its field at once, and the jitter match,
// jitter skew and sector burst bars push each other so that match < skew <
// burst always holds. The bars keep their positions between openings of the
// dialog, as track bars do; the window mirrors them. UI thread.
#pragma once

#include <array>

#include "settings/settings_model.h"

namespace tonvik {

// In the order of TrackBar1 to TrackBar7.
enum class LeechBar { SpinUpDelay, SectorBurst, SectorRetry, JitterSkew, JitterMatch, JitterRetry, Buffer };
inline constexpr int kLeechBarCount = 7;

struct BarRange {
  int min;
  int max;
  int tickInterval;  // 0: the track bar's own choice
};

BarRange RangeOf(LeechBar bar);

class LeechTrackBars {
public:
  LeechTrackBars();  // every bar at the low end of its range

  int position(LeechBar bar) const { return positions_[static_cast<int>(bar)]; }

  // The bar goes to `position` (clamped to its range) and its change runs:
  // the field takes the position (the buffer its size), then neighbours
  // move as the ordering needs, each with its own change in turn.
  void move(LeechBar bar, int position, TLeechSet& leech);

  // The page fill: each bar in turn to its field's value (the buffer to
  // the position of its size), so out-of-range values come back clamped.
  void fill(TLeechSet& leech);

  // "Default": the bars to the grabber's defaults (64 kB buffer) and the
  // three check boxes' fields to abort on, override and raw off.
  void restoreDefaults(TLeechSet& leech);

private:
  void changed(LeechBar bar, TLeechSet& leech);

  std::array<int, kLeechBarCount> positions_{};
};

}  // namespace tonvik
