// The rip log: a plain-text account of one grab run, in the form people
// post with their rips and tools read back. The table of contents has the
// layout of EAC's "TOC of the extracted CD", which Picard, CUETools and
// others read to find the disc. Pure; the CD window writes it beside the
// MP3s through WriteRipFiles once the run has ended.
#pragma once

#include <string>

#include "proof/rip_record.h"

namespace tonvik {

// UTF-8, LF line ends, the same text for the same record (the time is
// the record's). Outside text (names, the drive, file names, the
// grabber's version and switches) loses its control characters and
// anything that is no UTF-8, so that it cannot start a line of its own.
std::string RipLogText(const RipRecord& record);

}  // namespace tonvik
