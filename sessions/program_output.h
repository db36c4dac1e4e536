// Runs a short program to its end and keeps what it printed: the grabber's
// machine-readable answers, read by a worker thread, never by the UI
// thread. The program gets /dev/null for input and error, a deadline after
// which it is killed, and a cap on what is kept, so a program that hangs
// or talks forever costs a bounded time and memory. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace tonvik {

struct ProgramOutput {
  bool ran = false;      // it started and ended on its own, within the deadline
  int exitCode = -1;     // when it ended by exit
  int signal = 0;        // when it ended by a signal
  std::string output;    // its standard output, at most the cap
  std::string error;     // one line when it did not run to an end: why
};

struct ProgramOutputLimits {
  std::chrono::milliseconds deadline{std::chrono::seconds(30)};
  std::size_t maxBytes = 1 << 20;
  // Set from another thread to kill the program and return at once.
  const std::atomic<bool>* cancel = nullptr;
};

// `program` is a path; `arguments` exclude argv[0]. Never through a shell.
ProgramOutput RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                           const ProgramOutputLimits& limits = {});

}  // namespace tonvik
