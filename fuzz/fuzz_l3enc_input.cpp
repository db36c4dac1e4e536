// Fuzzes l3enc's input opening: the bytes as the input file, opened as the
// command line would ask (the last byte picks -wav, -mod 2 and -tfs) and
// read to the end in the encoder's block size, as 16-bit or float samples
// just as the encoding run takes them, and checked for whole as it is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// libsndfile 1.2 skips a LIST entry it does not know by the entry's size
// as a signed step, so a size of 2 GiB or more sends it back round the
// chunk for ever. l3enc refuses such an entry in every LIST its walk of
// the chunk chain meets; but libsndfile also reaches LIST chunks where that
// walk does not (its own walk of a LIST ends wherever the last entry did),
// and then still hangs in sf_open. That is libsndfile's fault, so an input
// with such an entry after any "LIST" at all is skipped: every run would
// otherwise end at the first one found.
bool mayHangLibsndfile(const std::uint8_t* data, std::size_t size) {
  const auto le32 = [data](std::size_t at) {
    return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 | std::uint32_t{data[at + 2]} << 16 |
           std::uint32_t{data[at + 3]} << 24;
  };
  const auto be32 = [data](std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
           std::uint32_t{data[at + 3]};
  };
  for (std::size_t list = 0; list + 8 <= size; ++list) {
    if (std::memcmp(data + list, "LIST", 4) != 0) continue;
    for (int bigEndian = 0; bigEndian < 2; ++bigEndian) {
      for (std::size_t at = list + 8; at + 8 <= size;) {
        if (std::memcmp(data + at, "INFO", 4) == 0 || std::memcmp(data + at, "adtl", 4) == 0) {
          at += 4;
          continue;
        }
        const std::uint32_t entry = bigEndian ? be32(at + 4) : le32(at + 4);
        if (entry >= 0x80000000u) return true;
        at += 8 + std::size_t{entry} + (entry & 1);
      }
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (mayHangLibsndfile(data, size)) return 0;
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
    input.checkReadWhole();
  } catch (const Failure&) {
    // A refusal with its one line is the right answer to a bad file.
  }
  return 0;
}
