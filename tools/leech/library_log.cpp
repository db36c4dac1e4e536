// The libcdio log handler: keeps the last problem for error messages and,
// during a grab, echoes each line to standard output as progress detail,
// once: paranoia's reads past the lead-out repeat the same note several
// times for every track.
#include "tools/leech/library_log.h"

#include "tools/leech/terminal_text.h"

#include <cdio/logging.h>

#include <cstdio>
#include <set>

namespace leech {
namespace {

bool gEcho = false;
std::string gLastProblem;
std::set<std::string> gEchoed;

void handler(cdio_log_level_t level, const char message[]) {
  const bool problem = level >= CDIO_LOG_WARN;
  noteLibraryMessage(message ? message : "", problem);
}

}  // namespace

void captureLibraryLog(bool echoToStdout) {
  gEcho = echoToStdout;
  cdio_loglevel_default = CDIO_LOG_INFO;
  cdio_log_set_handler(handler);
}

std::string lastLibraryMessage() { return gLastProblem; }

void noteLibraryMessage(const std::string& text, bool isError) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return;
  // libcdio quotes the sheet it parses in its messages.
  line = terminalText(line);
  if (isError) gLastProblem = line;
  if (gEcho && gEchoed.insert(line).second) std::printf("library: %s\n", line.c_str());
}

}  // namespace leech
