// Rip records for the tests of the rip log, the cue sheet and their
// writing: the "tones" disc image's table of contents, IDs, CD-Text, MCN
// and ISRCs, as a grab of it would leave them, with made-up sums.
#pragma once

#include <string>

#include "proof/rip_record.h"

namespace tonvik::test {

// Every track grabbed to DIRECTORY/"0N Title.mp3"; tracks 1 and 2
// accurate, track 3 not; CTDB accurate. `directory` ends in "/".
RipRecord TonesRecord(const std::string& directory);

}  // namespace tonvik::test
