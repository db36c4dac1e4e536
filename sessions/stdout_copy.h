// tonvik-run's copy of its program's standard output: the program writes
// into a pipe, and every chunk read from it goes on to the terminal, which
// shows it as before, and to a file that the window's progress line reads.
// The file is only for progress: it never holds up or stops the program.
#pragma once

#include <chrono>
#include <memory>
#include <poll.h>
#include <string>

#include "sessions/unique_fd.h"

namespace tonvik {

class StdoutCopy {
public:
  // Nothing when the file cannot be opened (a directory, FIFO or device in
  // its place, an unwritable directory) or no pipe can be had: the program
  // then keeps the terminal as its standard output.
  static std::unique_ptr<StdoutCopy> Open(const char* copyFile, int terminalFd);

  // The pipe's writing end, for the program's standard output.
  int programEnd() const { return programEnd_.get(); }
  // The program holds its end now: ours goes, so the program's last close
  // is seen as the end of its output.
  void programStarted() { programEnd_.reset(); }

  // What to wait for next: more output, or room on a terminal that has not
  // taken the last chunk yet. A negative fd once there is nothing to copy.
  pollfd pollEntry() const;
  void onReady(short revents);
  // After the program's end: copies what has already arrived and stops,
  // though a process it started may still hold the pipe open.
  void finish(std::chrono::milliseconds limit);

private:
  StdoutCopy(UniqueFd file, UniqueFd terminal, UniqueFd readEnd, UniqueFd programEnd);
  // False once the pipe has nothing more for now, or is closed.
  bool copyChunk();
  void writeTerminal();

  UniqueFd file_;
  UniqueFd terminal_;  // closed once it has gone (EIO, EPIPE)
  UniqueFd readEnd_;   // closed at the end of the program's output
  UniqueFd programEnd_;
  std::string terminalPending_;  // read but not yet taken by the terminal
};

}  // namespace tonvik
