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
// A windowed session's program runs under tonvik-run inside a terminal;
// tonvik-run's reports, not the terminal, say when it has ended and how.
// Children are reaped as they end, on the end watcher's thread, so none
// lingers as a zombie until the next probe.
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

#include "sessions/message_boxes.h"
#include "sessions/report_files.h"
#include "sessions/run_reports.h"
#include "sessions/session_command.h"
#include "sessions/session_control.h"
#include "sessions/session_end_watcher.h"
#include "sessions/session_fork.h"
#include "sessions/terminal_window.h"

namespace tonvik {

struct SessionLauncherOptions {
  std::string exeDir;        // where bare names are looked up first, ending in "/"
  std::string helperPath;    // tonvik-run; without it sessions get no window
  bool windows = true;       // false: never a terminal window (tests, no desktop)
  std::uint16_t firstSessionId = 1;
  std::chrono::milliseconds stopGrace{2000};  // SIGTERM, then SIGKILL after this
  // How long a terminal may take to start its program before the session
  // runs without a window: a hung X server must not hang the caller.
  std::chrono::milliseconds windowStartLimit{10000};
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

  // A windowed session's pid is its program's, not its terminal's.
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
    pid_t pid = 0;  // the process forked: the program, or its terminal
    std::optional<Clock::time_point> killAt;
    // Windowed: tonvik-run's reports, the only word on the program's end.
    std::unique_ptr<RunReportReader> window;
    bool terminalReaped = false;  // its pid may belong to someone else now
  };
  struct StartFailure {
    int error = 0;           // 0: started
    std::string reportFile;  // set when the failure is this report file's
  };
  struct Launched {
    pid_t pid = 0;
    pid_t programPid = 0;
    std::unique_ptr<RunReportReader> window;
    StartFailure failure;
  };
  struct StartResult {
    std::uint16_t session = 0;
    pid_t pid = 0;
    StartFailure failure;
  };

  StartResult start(const SessionCommand& command, const std::optional<WindowRequest>& window,
                    bool idlePriority);
  // Nothing when the window never came up.
  std::optional<Launched> startInWindow(const std::string& terminal, const WindowRequest& window,
                                        const std::string& program, const SessionCommand& command,
                                        bool idlePriority);
  Launched startDirect(const std::string& program, const SessionCommand& command, const ReportFile& out,
                       const ReportFile& err, bool idlePriority);
  ExecOutcome forkOnForkThread(const SessionForkRequest& request);
  std::optional<std::uint16_t> reserveIdLocked();
  void leaveToReap(pid_t terminal);
  void reapStraysLocked();
  // The strays and the terminals of windowed sessions that have ended.
  void reapTerminalsLocked();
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
  // Terminals whose program has ended or never ran, still to be reaped.
  std::vector<pid_t> strays_;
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
