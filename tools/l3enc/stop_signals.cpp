#include "tools/l3enc/stop_signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "tools/l3enc/failure.h"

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
  // No SA_RESTART: a restarted call could block on and on with the stop
  // already asked for.
  action.sa_flags = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  // Progress goes to standard output; a reader that went away must not kill
  // the run with the part file left behind.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a file-size limit: the write then fails with EFBIG and the run
  // says so and removes its part.
  std::signal(SIGXFSZ, SIG_IGN);
}

int stopSignal() {
  return g_stopSignal;
}

void throwIfStopped() {
  if (const int signal = stopSignal()) throw Stopped(signal);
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
