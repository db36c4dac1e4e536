/*
 * One thread sleeps in poll() on an eventfd and a pidfd for each watched process. Other threads
 * queue a pidfd or set the quit flag under the mutex, then write to the eventfd; the loop moves
 * the queue into a list of its own and calls back when a pidfd turns ready.
 */
#include "sessions/session_end_watcher.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace tonvik {
namespace {

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void(std::uint16_t)> ended)
    : ended_(std::move(ended)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Without an eventfd nothing could be added or stopped: no watching.
  if (wake_) thread_ = std::thread([this] { loop(); });
}

SessionEndWatcher::~SessionEndWatcher() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  const std::uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
  // Waits for a callback still running, so the callback must never destroy the watcher. Ends not
  // yet noticed go unreported.
  thread_.join();
}

bool SessionEndWatcher::watchProcess(std::uint16_t session, pid_t pid) {
  if (!thread_.joinable()) return false;
  UniqueFd fd(openPidFd(pid));
  if (!fd) return false;
  {
    std::lock_guard lock(mutex_);
    added_.push_back({session, std::move(fd)});
  }
  // The eventfd keeps its count until read, so a wake written before the loop reaches poll() is
  // not lost.
  const std::uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
  return true;
}

void SessionEndWatcher::loop() {
  std::vector<Watched> watched;
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (quitting_) return;
      for (Watched& entry : added_) watched.push_back(std::move(entry));
      added_.clear();
    }
    // Slot 0 is the eventfd, so watched[i] belongs to fds[i + 1].
    fds.assign(1, pollfd{wake_.get(), POLLIN, 0});
    for (const Watched& entry : watched) fds.push_back({entry.fd.get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR: look again
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      (void)!::read(wake_.get(), &count, sizeof count);
    }
    // Walked backwards so that erasing keeps the two lists in step.
    std::vector<std::uint16_t> ready;
    for (std::size_t i = watched.size(); i-- > 0;) {
      if (fds[i + 1].revents == 0) continue;
      ready.push_back(watched[i].session);
      watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Called without the mutex, so the callback may itself call watchProcess(). Entries 0 and 2
    // were gathered as 2, 0; the reverse walk reports 0 first.
    for (auto it = ready.rbegin(); it != ready.rend(); ++it) ended_(*it);
  }
}

}  // namespace tonvik
