// The grabber's numbers as a first start sets them, which the old
// program's example tonvik.ini holds too: abort on jitter, a 1-second
// spin-up, bursts of 27 sectors, 5 retries, a jitter skew of 5, 3 sectors
// to match, 9 jitter retries and a 64-sector buffer. For fixtures that need
// a whole grabber record; the tests of the start-up defaults spell them out.
#pragma once

#include "settings/settings_model.h"

namespace tonvik::test {

inline TLeechSet LeechWithStartValues() {
  TLeechSet leech;
  leech.AbortOnJitter = true;
  leech.SpinUpDelay = 1;
  leech.SectorBurst = 27;
  leech.SectorRetry = 5;
  leech.JitterSkew = 5;
  leech.JitterMatch = 3;
  leech.JitterRetry = 9;
  leech.BufferSize = 64;
  return leech;
}

}  // namespace tonvik::test
