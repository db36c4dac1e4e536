// Starts the encoder and the grabber as sessions of their own, probes
// whether a session still runs, and stops one. Callers never wait on a
// program: they keep the session identifier and poll SessionEnded from a
// timer. Called from the UI thread; the encoding run's first start may
// come from its short-lived worker thread.
//
// Every session is a new process session and group (setsid), so a stop
// reaches everything the program started. The processes are forked on one
// thread that lives as long as the launcher, because the kernel's "end me
// when my parent dies" follows the thread that forked, not the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "sessions/message_boxes.h"
#include "sessions/session_command.h"
#include "sessions/session_control.h"
#include "sessions/terminal_window.h"

namespace tonvik {

struct SessionLauncherOptions {
  std::string exeDir;        // where bare names are looked up first, ending in "/"
  std::string helperPath;    // tonvik-run; without it sessions get no window
  bool windows = true;       // false: never a terminal window (tests, no desktop)
  std::uint16_t firstSessionId = 1;
  std::chrono::milliseconds stopGrace{2000};  // SIGTERM, then SIGKILL after this
};

// Options for the running program: bare names and tonvik-run beside it.
SessionLauncherOptions DefaultLauncherOptions();

class SessionLauncher : public SessionControl {
public:
  SessionLauncher(MessageBoxes& messages, SessionLauncherOptions options);
  // Stops every session still running.
  ~SessionLauncher();
  SessionLauncher(const SessionLauncher&) = delete;
  SessionLauncher& operator=(const SessionLauncher&) = delete;

  EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title,
                                          bool fullScreen, bool background, bool idlePriority = false) override;
  std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) override;
  bool SessionEnded(std::uint16_t session) override;
  int SessionSignal(std::uint16_t session) override;
  void StopSession(std::uint16_t session) override;
  void StopAllSessions();

private:
  struct Spawned {
    pid_t pid = 0;
    int error = 0;
  };
  struct Session {
    pid_t pid = 0;
    std::optional<std::chrono::steady_clock::time_point> killAt;
  };

  std::uint16_t start(const SessionCommand& command, const std::optional<WindowRequest>& window,
                      bool idlePriority, pid_t* pid, int* error);
  Spawned spawn(const SessionCommand& command, const std::optional<WindowRequest>& window,
                bool idlePriority);
  std::optional<std::uint16_t> allocateId();
  // Reaps the session's process if it has ended; true when it has gone.
  bool reapLocked(std::uint16_t session);
  // Reaps the listed sessions as they end; true when all have gone before
  // the deadline. Gone ones leave the list.
  bool reapAllBefore(std::vector<std::uint16_t>& live, std::chrono::steady_clock::time_point deadline);
  void forkThreadLoop();
  void killOverdueLocked();

  MessageBoxes& messages_;
  SessionLauncherOptions options_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint16_t, Session> sessions_;
  // The ending signal (0: exited) of sessions reaped, until the id is reused.
  std::map<std::uint16_t, int> endedBy_;
  std::uint16_t nextId_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;
  std::thread forkThread_;
};

}  // namespace tonvik
