// The benchmark's inputs: 44.1 kHz 16-bit stereo WAVs of two tones with
// slow sweeps, so the encoder's psychoacoustic model has work to do, each
// file a little different from the next. Written without libsndfile so the
// bytes on disk are exactly the canonical 44-byte-header WAV.
#pragma once

#include <string>
#include <vector>

namespace tonvik::bench {

// DIR/PREFIX_001.wav ... in order; throws std::runtime_error when a file
// cannot be written.
std::vector<std::string> WriteBenchWavs(const std::string& dir, const std::string& prefix, int count,
                                        double seconds);

}  // namespace tonvik::bench
