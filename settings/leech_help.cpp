/*
 * Tests the manual first, so an unreadable one gives ENOENT and xdg-open is not started.
 */
#include "settings/leech_help.h"

#include <cerrno>

#include "sessions/detached_start.h"
#include "settings/text_file.h"

namespace tonvik {

int StartLeechManualViewer(const std::string& manualPath) {
  if (!FileOpensForReading(manualPath)) return ENOENT;
  return StartDetached("xdg-open", {manualPath});
}

}  // namespace tonvik
