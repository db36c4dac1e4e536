// Which bit rates and sample rates Layer III allows, and the rate an MPEG-2
// or MPEG-2.5 stream gets when the MPEG-1 rate asked for is beyond it.
#pragma once

namespace tonvik::l3enc {

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25, None };

// bits per second
bool isMpeg1Bitrate(int bitsPerSecond);

// The MPEG version that carries this sample rate unresampled; None for a
// rate that no MP3 can carry.
MpegVersion versionForSampleRate(int hertz);

// The allowed Layer III rate of that version nearest to the one asked for
// (both in bits per second); MPEG-1 rates pass unchanged.
int nearestBitrate(MpegVersion version, int bitsPerSecond);

const char* versionName(MpegVersion version);

}  // namespace tonvik::l3enc
