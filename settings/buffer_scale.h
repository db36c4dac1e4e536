// The grabber's buffer size as the settings dialog offers it: 40 track-bar
// positions mapped onto sizes from 32 kB to 4864 kB, finer at the small
// end, and back again when the dialog shows a stored size.
#pragma once

#include <cstdint>

namespace tonvik {

inline constexpr int kBufferFirstPosition = 1;
inline constexpr int kBufferLastPosition = 40;

// Size in kB of a position from 1 to 40.
std::int32_t BufferSizeAt(int position);

// The position whose size is at or below `kilobytes`; may fall outside
// 1 to 40 for sizes off the scale, which the track bar then clamps.
int BufferPositionFor(std::int32_t kilobytes);

}  // namespace tonvik
