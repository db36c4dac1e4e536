#include "tools/l3enc/stop_signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace tonvik::l3enc {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) {
  if (g_stopSignal == 0) g_stopSignal = signal;
}

}  // namespace

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  // Progress goes to standard output; a reader that went away must not kill
  // the run with the part file left behind.
  std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() {
  return g_stopSignal;
}

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace tonvik::l3enc
