// Notices a session's end as it happens, so the windows need not wait for
// their next poll: one thread poll()s a pidfd per session and says which
// session became ready, so the launcher reaps each as it ends.
// A hint only: the caller still asks the launcher, which reaps.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "base/unique_fd.h"

namespace tonvik {

class SessionEndWatcher {
public:
  // `ended` runs on the watcher's thread, once per session watched.
  explicit SessionEndWatcher(std::function<void(std::uint16_t)> ended);
  ~SessionEndWatcher();
  SessionEndWatcher(const SessionEndWatcher&) = delete;
  SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

  // False when the kernel has no pidfds (before Linux 5.3): the callers'
  // timers are then the only word. The pid must be an unreaped child.
  bool watchProcess(std::uint16_t session, pid_t pid);

private:
  struct Watched {
    std::uint16_t session;
    UniqueFd fd;  // the process's pidfd
  };
  void loop();

  std::function<void(std::uint16_t)> ended_;
  UniqueFd wake_;  // an eventfd: new descriptors, or time to quit
  std::mutex mutex_;
  // Added here by any thread; only the watcher's thread closes them, so
  // none goes while poll() still looks at it.
  std::vector<Watched> added_;
  bool quitting_ = false;
  std::thread thread_;
};

}  // namespace tonvik
