// Fuzzes l3enc's input opening: the bytes as the input file, opened as the
// command line would ask (the last byte picks -wav, -mod 2 and -tfs) and
// read to the end in the encoder's block size, as 16-bit or float samples
// just as the encoding run takes them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/scratch_dir.h"
#include "tools/l3enc/failure.h"
#include "tools/l3enc/pcm_input.h"

namespace {

using namespace tonvik::l3enc;

constexpr std::size_t kBlockFrames = 16 * 1152;

void check(bool holds) {
  if (!holds) std::abort();
}

template <typename Sample>
void readAll(PcmInput& input) {
  std::vector<Sample> block(kBlockFrames * static_cast<std::size_t>(input.channels()));
  while (const std::size_t frames = input.read(block.data(), kBlockFrames)) {
    check(frames <= kBlockFrames);
    if constexpr (std::is_same_v<Sample, float>) {
      // libmp3lame aborts on anything else.
      for (std::size_t i = 0; i < frames * static_cast<std::size_t>(input.channels()); ++i)
        check(!std::isnan(block[i]) && block[i] >= -1.0f && block[i] <= 1.0f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = tonvik::fuzz::ScratchDir() + "input.wav";
  tonvik::fuzz::WriteScratchFile(path, data, size);
  const std::uint8_t switches = size > 0 ? data[size - 1] : 0;
  InputRequest request;
  request.path = path;
  request.requireWav = switches & 1;
  request.mono = switches & 2;
  request.swap = switches & 4;
  try {
    PcmInput input(request);
    check(input.channels() == 1 || input.channels() == 2);
    check(input.frames() > 0);
    for (const std::string* tag : {&input.tags().title, &input.tags().artist, &input.tags().album,
                                   &input.tags().track, &input.tags().date, &input.tags().genre,
                                   &input.tags().comment})
      toTagText(*tag);
    if (input.isInt16()) {
      readAll<short>(input);
    } else {
      readAll<float>(input);
    }
  } catch (const Failure&) {
    // A refusal with its one line is the right answer to a bad file.
  }
  return 0;
}
