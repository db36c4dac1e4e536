/*
 * Any failure to open the manual, whatever its cause, returns ENOENT before xdg-open is tried.
 */
#include "outside/leech_help.h"

#include <cerrno>

#include "base/text_file.h"
#include "sessions/detached_start.h"

namespace tonvik {

int StartLeechManualViewer(const std::string& manualPath) {
  if (!FileOpensForReading(manualPath)) return ENOENT;
  return StartDetached("xdg-open", {manualPath});
}

}  // namespace tonvik
