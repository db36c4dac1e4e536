// Starts the encoder and the grabber as sessions of their own, probes
// whether a session still runs, and stops one. Callers never wait on a
// program: they keep the session identifier and poll SessionEnded from a
// timer, or react when told of an end. Called from the UI thread; the encoding run's first start may
// come from its short-lived worker thread.
//
// Every session is a new process session and group (setsid), so a stop
// reaches everything the program started. The processes are forked on one
// thread that lives as long as the launcher, because the kernel's "end me
// when my parent dies" follows the thread that forked, not the process.
// Every program is the launcher's own child, with or without a window: a
// windowed encoder session's window is the encoding run's business, which
// shows the console from the job's standard-output copy file. Children are
// reaped as they end, on the end watcher's thread, so none lingers as a
// zombie until the next probe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "base/message_boxes.h"
#include "sessions/session_command.h"
#include "sessions/session_control.h"
#include "sessions/session_end_watcher.h"
#include "sessions/session_fork.h"

namespace tonvik {

struct SessionLauncherOptions {
  std::string exeDir;  // where bare names are looked up first, ending in "/"
  std::uint16_t firstSessionId = 1;
  std::chrono::milliseconds stopGrace{2000};  // SIGTERM, then SIGKILL after this
};

// Options for the running program: bare names are looked up beside it.
SessionLauncherOptions DefaultLauncherOptions();

class SessionLauncher : public SessionControl {
public:
  SessionLauncher(MessageBoxes& messages, SessionLauncherOptions options);
  // Stops every session still running.
  ~SessionLauncher();
  SessionLauncher(const SessionLauncher&) = delete;
  SessionLauncher& operator=(const SessionLauncher&) = delete;

  // The title, fullScreen and background say how the encoding run shows
  // the session's window, which is none of the launcher's business: the
  // program runs exactly as one without a window would.
  EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title,
                                          bool fullScreen, bool background, bool idlePriority = false) override;
  std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) override;
  bool SessionEnded(std::uint16_t session) override;
  int SessionSignal(std::uint16_t session) override;
  void StopSession(std::uint16_t session) override;
  int AddSessionEndedListener(SessionEndedCallback onSessionEnded) override;
  void RemoveSessionEndedListener(int listener) override;
  void StopAllSessions();

private:
  using Clock = std::chrono::steady_clock;

  struct Session {
    pid_t pid = 0;
    std::optional<Clock::time_point> killAt;
  };
  struct StartFailure {
    int error = 0;           // 0: started
    std::string reportFile;  // set when the failure is this report file's
  };
  struct StartResult {
    std::uint16_t session = 0;
    pid_t pid = 0;
    StartFailure failure;
  };

  StartResult start(const SessionCommand& command, bool idlePriority);
  ExecOutcome forkOnForkThread(const SessionForkRequest& request);
  std::optional<std::uint16_t> reserveIdLocked();
  // From the end watcher's thread: the session reaped, then the listeners told.
  void sessionReady(std::uint16_t session);
  // Reaps the session's process if it has ended; true when it has gone.
  bool reapLocked(std::uint16_t session);
  // Reaps the listed sessions as they end; true when all have gone before
  // the deadline. Gone ones leave the list.
  bool reapAllBefore(std::vector<std::uint16_t>& live, Clock::time_point deadline);
  int signalLocked(Session& session, int signal);
  void forkThreadLoop();
  void killOverdueLocked();
  void tellListeners(std::uint16_t session);

  MessageBoxes& messages_;
  SessionLauncherOptions options_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint16_t, Session> sessions_;
  std::set<std::uint16_t> reserved_;  // handed to starts still under way
  // The ending signal (0: exited) of sessions reaped, until the id is reused.
  std::map<std::uint16_t, int> endedBy_;
  std::uint16_t nextId_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;
  std::thread forkThread_;

  // Held while a listener runs, so one removed is never called after.
  std::mutex listenersMutex_;
  std::map<int, SessionEndedCallback> listeners_;
  int nextListener_ = 1;
  std::unique_ptr<SessionEndWatcher> watcher_;
};

}  // namespace tonvik
