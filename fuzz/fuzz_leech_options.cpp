// Fuzzes leech's command line: the input split at NUL bytes into the
// arguments after the program name, as main hands them over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch_dir.h"
#include "tools/leech/options.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const leech::ParseResult result = leech::parseArguments(tonvik::fuzz::SplitAtNul(data, size));
  check(result.command.has_value() != !result.error.empty());
  if (result.command && result.command->request == leech::Request::Offsets)
    check(within(result.command->track, 1, 99));
  if (!result.command || result.command->request != leech::Request::Track) return 0;
  // A grab goes on with these as they stand, so each must be in its range.
  const leech::Command& command = *result.command;
  const leech::GrabOptions& o = command.options;
  check(!command.drive.empty() && !command.prefix.empty());
  check(within(command.track, 1, 99));
  check(within(o.spinUpDelay, 0, 120) && within(o.sectorsPerRead, 2, 100) &&
        within(o.sectorRetries, 0, 100) && within(o.jitterSkew, 1, 100) &&
        within(o.jitterMatch, 1, 100) && within(o.jitterRetries, 0, 100) &&
        within(o.bufferKb, 5, 65536) && within(o.readOffset, -5880, 5880));
  return 0;
}
