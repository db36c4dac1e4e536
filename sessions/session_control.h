// What the encoding run and the grab loop need from the session launcher.
// SessionLauncher is the real one; tests script their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "sessions/session_command.h"

namespace tonvik {

struct EncoderSessionStart {
  std::uint16_t session = 0;  // 0: the start failed (and was reported)
  pid_t pid = 0;
};

class SessionControl {
public:
  virtual ~SessionControl() = default;
  // A failed start sets RunStopped, then shows its message; idle priority
  // (SCHED_IDLE) holds for the program and everything it starts.
  virtual EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title,
                                                  bool fullScreen, bool background, bool idlePriority) = 0;
  // The grabber runs out of sight: never a window.
  virtual std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) = 0;
  // True when the session has gone, was stopped, or is 0 or unknown.
  virtual bool SessionEnded(std::uint16_t session) = 0;
  // Once SessionEnded has said so: the signal that ended the session's
  // program (killed, a crash, a file-size limit), or 0 when it exited by
  // itself or the session is unknown. A program that died of a signal has
  // failed whatever its report says; an exit code alone decides nothing,
  // since encoders that speak the same interface may exit non-zero.
  virtual int SessionSignal(std::uint16_t session) = 0;
  // Ends the session's whole process group; a session already gone is
  // reported with "Cannot stop it! Error: " and the code.
  virtual void StopSession(std::uint16_t session) = 0;

  // Tells `onSessionEnded` of a session's end as it happens, from a thread
  // of the launcher's own: hand it on to the UI thread, and call nothing
  // of the launcher from it. A hint only, maybe given twice or for a
  // session stopped meanwhile; SessionEnded stays the word. Zero when the
  // launcher cannot notice ends, and the callers' timers must do.
  using SessionEndedCallback = std::function<void(std::uint16_t session)>;
  virtual int AddSessionEndedListener(SessionEndedCallback onSessionEnded) {
    (void)onSessionEnded;
    return 0;
  }
  // Once it returns, the listener is never called again.
  virtual void RemoveSessionEndedListener(int listener) { (void)listener; }
};

}  // namespace tonvik
