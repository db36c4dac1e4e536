// One run of l3enc: reads INPUT, encodes it with the switches given and
// leaves OUTPUT complete, or nothing new at all. Notes and progress go to
// standard output; failures are thrown (Failure, Stopped) for main to report.
#pragma once

#include "tools/l3enc/options.h"

namespace tonvik::l3enc {

void encodeFile(const Options& options);

}  // namespace tonvik::l3enc
