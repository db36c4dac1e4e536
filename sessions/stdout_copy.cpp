#include "sessions/stdout_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "sessions/report_files.h"

namespace tonvik {
namespace {

// A description of the terminal of our own, so it can be written without
// blocking while the program's stdin and stderr, which share the original
// one, stay as they were.
UniqueFd ownTerminal(int terminalFd) {
  const std::string path = "/proc/self/fd/" + std::to_string(terminalFd);
  UniqueFd own(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (own) return own;
  return UniqueFd(::fcntl(terminalFd, F_DUPFD_CLOEXEC, 0));
}

}  // namespace

std::unique_ptr<StdoutCopy> StdoutCopy::Open(const char* copyFile, int terminalFd) {
  ReportFile file = OpenReportFile(copyFile);
  if (file.error != 0) return nullptr;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  UniqueFd readEnd(ends[0]), programEnd(ends[1]);
  ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
  return std::unique_ptr<StdoutCopy>(
      new StdoutCopy(std::move(file.fd), ownTerminal(terminalFd), std::move(readEnd), std::move(programEnd)));
}

StdoutCopy::StdoutCopy(UniqueFd file, UniqueFd terminal, UniqueFd readEnd, UniqueFd programEnd)
    : file_(std::move(file)),
      terminal_(std::move(terminal)),
      readEnd_(std::move(readEnd)),
      programEnd_(std::move(programEnd)) {}

pollfd StdoutCopy::pollEntry() const {
  // Nothing more is read while the terminal is behind: the program then
  // waits on a full pipe, as it waited on the terminal before.
  if (!terminalPending_.empty()) return {terminal_.get(), POLLOUT, 0};
  return {readEnd_.get(), POLLIN, 0};
}

void StdoutCopy::onReady(short revents) {
  if (!terminalPending_.empty()) {
    writeTerminal();
    return;
  }
  if (revents != 0) copyChunk();
}

bool StdoutCopy::copyChunk() {
  if (!readEnd_) return false;
  char buffer[4096];
  const ssize_t got = ::read(readEnd_.get(), buffer, sizeof buffer);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  if (got <= 0) {
    readEnd_.reset();
    return false;
  }
  if (file_) {
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = ::write(file_.get(), buffer + done, static_cast<std::size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        // A full disk or a size limit: the progress goes, the program runs on.
        file_.reset();
        break;
      }
      done += written;
    }
  }
  if (terminal_) {
    terminalPending_.assign(buffer, static_cast<std::size_t>(got));
    writeTerminal();
  }
  return true;
}

void StdoutCopy::writeTerminal() {
  while (!terminalPending_.empty()) {
    const ssize_t written = ::write(terminal_.get(), terminalPending_.data(), terminalPending_.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) return;
    if (written <= 0) {
      // The window has gone: the file still gets the rest.
      terminal_.reset();
      terminalPending_.clear();
      return;
    }
    terminalPending_.erase(0, static_cast<std::size_t>(written));
  }
}

void StdoutCopy::finish(std::chrono::milliseconds limit) {
  // Bounded: a process the program left behind may go on writing, and a
  // terminal may take nothing more; neither may delay the end's report.
  using Clock = std::chrono::steady_clock;
  const auto giveUpAt = Clock::now() + limit;
  while (Clock::now() < giveUpAt) {
    if (!terminalPending_.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - Clock::now());
      pollfd entry{terminal_.get(), POLLOUT, 0};
      ::poll(&entry, 1, static_cast<int>(left.count()));
      writeTerminal();
    } else if (!copyChunk()) {
      break;
    }
  }
  readEnd_.reset();
  terminal_.reset();
  terminalPending_.clear();
}

}  // namespace tonvik
