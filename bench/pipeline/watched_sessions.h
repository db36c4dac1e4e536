// The real session launcher with a stopwatch on every encoder process: each
// call goes straight through to it, and each encoder is noted when the
// launcher's start returns (the program has been exec'd) and when it exits,
// which its pidfd reports at once, whether or not Tonvik has noticed yet.
// Starts come from the UI thread or the run's worker; ends are taken on a
// thread of this class's own, so nothing here polls.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "bench/pipeline/encoder_spans.h"
#include "sessions/session_control.h"

namespace tonvik::bench {

class WatchedSessions : public SessionControl {
public:
  explicit WatchedSessions(SessionControl& real);
  ~WatchedSessions() override;
  WatchedSessions(const WatchedSessions&) = delete;
  WatchedSessions& operator=(const WatchedSessions&) = delete;

  EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title, bool fullScreen,
                                          bool background, bool idlePriority) override;
  std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) override;
  bool SessionEnded(std::uint16_t session) override;
  int SessionSignal(std::uint16_t session) override;
  void StopSession(std::uint16_t session) override;
  int AddSessionEndedListener(SessionEndedCallback onSessionEnded) override;
  void RemoveSessionEndedListener(int listener) override;

  std::vector<EncoderSpan> spans() const;
  // Encoders whose end could not be watched (no pidfd): their spans lack it.
  int unwatched() const;
  // The most encoders alive at once, counted at each start from the
  // launcher's own word (the spans' ends, taken on another thread, may
  // come a little late on a busy machine and overlap the next start).
  int peakAtOnce() const;

private:
  void watchEnds();

  SessionControl& real_;
  int epoll_ = -1;
  int quit_ = -1;  // an eventfd that wakes the watcher to leave
  mutable std::mutex mutex_;
  std::vector<EncoderSpan> spans_;
  std::vector<int> pidfds_;  // by span; -1 once its end is noted
  int unwatched_ = 0;
  std::vector<std::uint16_t> sessions_;
  int peakAtOnce_ = 0;
  std::thread watcher_;
};

}  // namespace tonvik::bench
