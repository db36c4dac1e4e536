// Notices a session's end as it happens, so the windows need not wait for
// their next poll: one thread poll()s a pidfd per direct session and the
// report pipe of each windowed one, and says which session became ready;
// and a pidfd per terminal, so the launcher reaps each as it ends.
// A hint only: the caller still asks the launcher, which reaps.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "sessions/unique_fd.h"

namespace tonvik {

class SessionEndWatcher {
public:
  // Both run on the watcher's thread: `ended` once per session's
  // descriptor, `childEnded` once per child given to watchChild.
  explicit SessionEndWatcher(std::function<void(std::uint16_t)> ended, std::function<void()> childEnded = {});
  ~SessionEndWatcher();
  SessionEndWatcher(const SessionEndWatcher&) = delete;
  SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

  // False when the kernel has no pidfds (before Linux 5.3): the callers'
  // timers are then the only word. The pid must be an unreaped child.
  bool watchProcess(std::uint16_t session, pid_t pid);
  // A descriptor that turns readable or hung up when the session ends;
  // watched through a copy of its own.
  bool watchDescriptor(std::uint16_t session, int fd);
  // A child whose end says nothing of a session's (a terminal), watched
  // only so that it is reaped when it ends. The pid must be an unreaped
  // child.
  bool watchChild(pid_t pid);

private:
  struct Watched {
    std::optional<std::uint16_t> session;  // none: a child's
    UniqueFd fd;
  };
  void add(std::optional<std::uint16_t> session, UniqueFd fd);
  void loop();

  std::function<void(std::uint16_t)> ended_;
  std::function<void()> childEnded_;
  UniqueFd wake_;  // an eventfd: new descriptors, or time to quit
  std::mutex mutex_;
  // Added here by any thread; only the watcher's thread closes them, so
  // none goes while poll() still looks at it.
  std::vector<Watched> added_;
  bool quitting_ = false;
  std::thread thread_;
};

}  // namespace tonvik
