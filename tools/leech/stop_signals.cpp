// The handler may only call async-signal-safe functions: unlink() and
// _exit(). The name it removes is copied into a fixed buffer before the flag
// that arms it is set, and never changed while armed.
#include "tools/leech/stop_signals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace leech {
namespace {

char gPartName[8192];
volatile std::sig_atomic_t gArmed = 0;

void onStop(int signal) {
  if (gArmed) unlink(gPartName);
  _exit(128 + signal);
}

}  // namespace

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void ignoreWriteFailureSignals() {
  for (int signal : {SIGXFSZ, SIGPIPE}) std::signal(signal, SIG_IGN);
}

void armPartFileRemoval(const std::string& partName) {
  gArmed = 0;
  const size_t length = std::min(partName.size(), sizeof gPartName - 1);
  std::memcpy(gPartName, partName.data(), length);
  gPartName[length] = '\0';
  gArmed = length == partName.size() ? 1 : 0;
}

void disarmPartFileRemoval() { gArmed = 0; }

}  // namespace leech
