// SIGTERM (Tonvik's stop), SIGINT and SIGHUP during a grab: the handler
// removes the part file being written and ends the process at once, so a
// stop never leaves a half track behind, even while a read blocks in the
// drive. Used by the grab and the track file only. The signals of a failed
// write are ignored for every request instead, so that the write fails on
// the ordinary error path.
#pragma once

#include <string>

namespace leech {

void installStopHandlers();
// SIGXFSZ (past a file-size limit) and SIGPIPE (standard output's reader
// gone) would end leech without a word and leave the part file; ignored,
// the write fails with EFBIG or EPIPE instead.
void ignoreWriteFailureSignals();
void armPartFileRemoval(const std::string& partName);
void disarmPartFileRemoval();

}  // namespace leech
