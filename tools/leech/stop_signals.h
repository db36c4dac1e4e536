// SIGTERM (Tonvik's stop), SIGINT and SIGHUP during a grab: the handler
// removes the part file being written and ends the process at once, so a
// stop never leaves a half track behind, even while a read blocks in the
// drive. Used by the grab and the track file only.
#pragma once

#include <string>

namespace leech {

void installStopHandlers();
void armPartFileRemoval(const std::string& partName);
void disarmPartFileRemoval();

}  // namespace leech
