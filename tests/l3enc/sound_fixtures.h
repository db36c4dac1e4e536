// Inputs for the l3enc tests, made on the spot: a sine tone of a known
// frequency as 16-bit PCM, written as raw PCM (either byte order) or as a
// WAV file through libsndfile, in any sample format and with INFO fields.
#pragma once

#include <sndfile.h>

#include <string>
#include <utility>
#include <vector>

namespace tonvik::test {

constexpr double kToneHertz = 1000.0;

// Interleaved frames: the tone at half of full scale in every channel.
std::vector<short> tone(int sampleRate, int channels, double seconds, double hertz = kToneHertz);

std::vector<short> byteSwapped(std::vector<short> pcm);

// SF_STR_TITLE and its kin, with their texts.
using InfoFields = std::vector<std::pair<int, std::string>>;

void writeWav(const std::string& path, const std::vector<short>& pcm, int channels, int sampleRate,
              int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, const InfoFields& fields = {});

// The interleaved 16-bit samples of a sound file (a grabbed track), read
// back through libsndfile; empty when it cannot be read.
std::vector<short> readWavSamples(const std::string& path);

// Little-endian bytes as the machine holds them; swap for big-endian.
// Where the data chunk's size field lies in a WAV's bytes.
std::size_t dataSizeField(const std::string& wavBytes);

void writeRaw(const std::string& path, const std::vector<short>& pcm, bool bigEndian = false);

}  // namespace tonvik::test
