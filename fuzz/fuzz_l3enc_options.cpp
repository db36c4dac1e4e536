// Fuzzes l3enc's command line: the input split at NUL bytes into the
// arguments after the program name, as main hands them over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "fuzz/scratch_dir.h"
#include "tools/l3enc/bitrates.h"
#include "tools/l3enc/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tonvik::l3enc;
  const ParseResult result = parseArguments(tonvik::fuzz::SplitAtNul(data, size));
  // What main goes on to encode with must be a whole, valid request.
  if (const auto* options = std::get_if<Options>(&result)) {
    if (options->input.empty() || options->output.empty() || !isMpeg1Bitrate(options->bitrate))
      std::abort();
  } else if (const auto* error = std::get_if<UsageError>(&result)) {
    if (error->message.empty()) std::abort();
  }
  return 0;
}
