#include "bench/pipeline/watched_sessions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace tonvik::bench {
namespace {

// The epoll tag of the quit eventfd; encoders are tagged with their span's
// index, which never reaches it.
constexpr std::uint64_t kQuitTag = UINT64_MAX;

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

WatchedSessions::WatchedSessions(SessionControl& real)
    : real_(real), epoll_(::epoll_create1(EPOLL_CLOEXEC)), quit_(::eventfd(0, EFD_CLOEXEC)) {
  if (epoll_ < 0 || quit_ < 0) throw std::runtime_error("cannot set up epoll for the encoder watch");
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kQuitTag;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, quit_, &event);
  watcher_ = std::thread([this] { watchEnds(); });
}

WatchedSessions::~WatchedSessions() {
  const std::uint64_t one = 1;
  if (::write(quit_, &one, sizeof one) != sizeof one) std::terminate();  // the watcher would never leave
  watcher_.join();
  for (const int pidfd : pidfds_)
    if (pidfd >= 0) ::close(pidfd);
  ::close(quit_);
  ::close(epoll_);
}

EncoderSessionStart WatchedSessions::StartEncoderSession(const SessionCommand& command, const std::string& title,
                                                         bool fullScreen, bool background, bool idlePriority) {
  int alive = 0;
  {
    std::lock_guard lock(mutex_);
    for (const std::uint16_t session : sessions_) alive += real_.SessionEnded(session) ? 0 : 1;
  }
  const EncoderSessionStart start = real_.StartEncoderSession(command, title, fullScreen, background, idlePriority);
  const Clock::time_point started = Clock::now();
  if (start.session == 0) return start;
  {
    std::lock_guard lock(mutex_);
    sessions_.push_back(start.session);
    peakAtOnce_ = std::max(peakAtOnce_, alive + 1);
  }
  // Today the launcher reaps only when the run asks SessionEnded, which
  // cannot happen before this returns. A launcher that reaps by itself may
  // have done so already: then the encoder ended before now.
  const int pidfd = pidfdOpen(start.pid);
  const bool alreadyGone = pidfd < 0 && errno == ESRCH;
  std::lock_guard lock(mutex_);
  spans_.push_back({started, alreadyGone ? std::optional(Clock::now()) : std::nullopt});
  pidfds_.push_back(pidfd);
  if (pidfd < 0) {
    if (!alreadyGone) ++unwatched_;
    return start;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = spans_.size() - 1;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, pidfd, &event);
  return start;
}

void WatchedSessions::watchEnds() {
  for (;;) {
    epoll_event events[16];
    const int ready = ::epoll_wait(epoll_, events, 16, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    for (int i = 0; i < ready; ++i) {
      if (events[i].data.u64 == kQuitTag) return;
      const std::size_t index = events[i].data.u64;
      spans_[index].ended = now;
      // A pidfd stays readable once its process has exited: closing it
      // also takes it out of the epoll set.
      ::close(std::exchange(pidfds_[index], -1));
    }
  }
}

std::uint16_t WatchedSessions::StartLeechSession(const SessionCommand& command, const std::string& title) {
  return real_.StartLeechSession(command, title);
}

bool WatchedSessions::SessionEnded(std::uint16_t session) { return real_.SessionEnded(session); }

int WatchedSessions::SessionSignal(std::uint16_t session) { return real_.SessionSignal(session); }

void WatchedSessions::StopSession(std::uint16_t session) { real_.StopSession(session); }

int WatchedSessions::AddSessionEndedListener(SessionEndedCallback onSessionEnded) {
  return real_.AddSessionEndedListener(std::move(onSessionEnded));
}

void WatchedSessions::RemoveSessionEndedListener(int listener) { real_.RemoveSessionEndedListener(listener); }

std::vector<EncoderSpan> WatchedSessions::spans() const {
  std::lock_guard lock(mutex_);
  return spans_;
}

int WatchedSessions::peakAtOnce() const {
  std::lock_guard lock(mutex_);
  return peakAtOnce_;
}

int WatchedSessions::unwatched() const {
  std::lock_guard lock(mutex_);
  return unwatched_;
}

}  // namespace tonvik::bench
