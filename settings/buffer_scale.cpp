#include "settings/buffer_scale.h"

namespace tonvik {

std::int32_t BufferSizeAt(int p) {
  if (p <= 10) return 32 * p;
  if (p <= 21) return 64 * (p - 5);
  if (p <= 29) return 128 * (p - 13);
  return 256 * (p - 21);
}

int BufferPositionFor(std::int32_t w) {
  // The ranges overlap on purpose: each rule that applies replaces the
  // one before, which maps every size on the scale back to its position
  // and a size between two steps to the lower one.
  int p = 0;
  if (w < 384) p = w / 32;
  if (w >= 320 && w < 1152) p = w / 64 + 5;
  if (w >= 1024 && w < 2304) p = w / 128 + 13;
  if (w >= 2048) p = w / 256 + 21;
  return p;
}

}  // namespace tonvik
