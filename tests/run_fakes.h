// Stand-ins for the seams around the encoding run and the grab loop: a
// timer the test ticks by hand, a UI-thread queue the test empties, a tone
// recorder, a window that records its appearance, session windows that
// record what they show, and a scripted launcher
// whose sessions end when the test says so; and the windows' hand-off of
// the launcher's word on ended sessions to the UI thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/message_boxes.h"
#include "base/run_seams.h"
#include "encoding/run_windows.h"
#include "outside/encoder_interface.h"
#include "sessions/session_control.h"
#include "sessions/stop_flags.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

class FakeTimer : public RunTimer {
public:
  void start(int intervalMs) override {
    active = true;
    interval = intervalMs;
  }
  void stop() override { active = false; }
  bool isActive() const override { return active; }
  bool active = false;
  int interval = 0;
};

class QueuedUiThread : public UiThread {
public:
  void post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  }
  // Waits for the next task (posted from another thread) and runs it here.
  bool runNext() {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_for(lock, std::chrono::seconds(30), [&] { return !tasks_.empty(); })) return false;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    return true;
  }

  // Runs the tasks posted so far, without waiting for more.
  void runPending() {
    for (;;) {
      std::unique_lock lock(mutex_);
      if (tasks_.empty()) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    }
  }

private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

class RecordingTones : public TonePlayer {
public:
  void play(const std::vector<Tone>& tones) override { played.push_back(tones); }
  std::vector<std::vector<Tone>> played;
};

class RecordingView : public EncodingView {
public:
  void ENABLEUI() override { calls.push_back("ENABLEUI"); }
  void DISABLEUI() override { calls.push_back("DISABLEUI"); }
  bool autoEncodeSelected() const override { return autoEncode; }
  void setEraseChecked(bool checked) override { calls.push_back(checked ? "erase on" : "erase off"); }
  std::vector<std::string> calls;
  bool autoEncode = false;
};

// Session windows that record what they were told to show.
class RecordingWindows : public JobWindows {
public:
  struct Carried {
    int slot;
    std::string title;
    std::string outputPath;
    bool fullScreen, background;
  };
  void carry(int slot, const std::string& title, const std::string& outputPath, bool fullScreen,
             bool background) override {
    carried.push_back({slot, title, outputPath, fullScreen, background});
    open.insert(slot);
  }
  void closeAll() override {
    ++closings;
    open.clear();
  }
  std::vector<Carried> carried;
  std::set<int> open;
  int closings = 0;
};

// Sessions that run until the test ends them, writing what the program
// would have left in its redirected files.
class ScriptedSessions : public SessionControl {
public:
  struct Start {
    SessionCommand command;
    std::string title;
    bool fullScreen = false;
    bool background = false;
    bool idle = false;
    std::uint16_t session = 0;
    bool encoder = true;  // false for the grabber's sessions
  };

  explicit ScriptedSessions(MessageBoxes& messages) : messages_(messages) {}

  EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title, bool fullScreen,
                                          bool background, bool idle) override {
    std::unique_lock lock(mutex_);
    if (failNextStart) {
      failNextStart = false;
      lock.unlock();
      RunStopped = true;
      messages_.Inform("cannot start " + command.program);
      return {};
    }
    // As the redirections would: both files made empty before the program runs.
    for (const std::string* file : {&command.stdoutFile, &command.stderrFile})
      if (!file->empty()) WriteFile(*file, "");
    const std::uint16_t id = next_++;
    starts.push_back({command, title, fullScreen, background, idle, id});
    running_.insert(id);
    return {id, 1000 + id};
  }
  std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) override {
    const std::uint16_t session = StartEncoderSession(command, title, true, true, false).session;
    std::lock_guard lock(mutex_);
    if (session != 0) starts.back().encoder = false;
    return session;
  }
  bool SessionEnded(std::uint16_t session) override {
    std::lock_guard lock(mutex_);
    return !running_.contains(session);
  }
  int SessionSignal(std::uint16_t session) override {
    std::lock_guard lock(mutex_);
    const auto found = killedBy_.find(session);
    return found == killedBy_.end() ? 0 : found->second;
  }
  void StopSession(std::uint16_t session) override {
    bool wasRunning;
    {
      std::lock_guard lock(mutex_);
      stops.push_back(session);
      wasRunning = running_.erase(session) != 0;
      if (wasRunning) killedBy_[session] = 15;
    }
    // Never under the lock: a box runs the event loop, and what runs there
    // may call back in.
    if (!wasRunning) messages_.Inform("Cannot stop it! Error: 3");
  }

  // Ends the last session started, leaving the texts in its redirected
  // standard error and output.
  void finishLast(const std::string& errText, const std::string& outText = {}) {
    std::lock_guard lock(mutex_);
    const Start& last = starts.back();
    if (!last.command.stderrFile.empty()) WriteFile(last.command.stderrFile, errText);
    if (!last.command.stdoutFile.empty()) WriteFile(last.command.stdoutFile, outText);
    leaveMp3IfDone(last, errText);
    running_.erase(last.session);
  }
  // Ends the session, leaving the text in its redirected standard error,
  // as if its program exited or (signal not 0) died of the signal.
  void finish(std::uint16_t session, const std::string& errText, int signal = 0) {
    std::lock_guard lock(mutex_);
    for (const Start& start : starts) {
      if (start.session != session) continue;
      if (!start.command.stderrFile.empty()) WriteFile(start.command.stderrFile, errText);
      if (signal == 0) leaveMp3IfDone(start, errText);
    }
    running_.erase(session);
    if (signal != 0) killedBy_[session] = signal;
  }
  bool running(std::uint16_t session) {
    std::lock_guard lock(mutex_);
    return running_.contains(session);
  }
  // Ends the last session as if its program died of the signal, after
  // leaving the texts in its files.
  void killLast(int signal, const std::string& errText, const std::string& outText = {}) {
    finishLast(errText, outText);
    std::lock_guard lock(mutex_);
    killedBy_[starts.back().session] = signal;
  }
  int AddSessionEndedListener(SessionEndedCallback onSessionEnded) override {
    std::lock_guard lock(listenersMutex_);
    listeners_[++lastListener_] = std::move(onSessionEnded);
    return lastListener_;
  }
  void RemoveSessionEndedListener(int listener) override {
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(listener);
  }
  // Tells the listeners of the session's end from a thread of its own, as
  // the launcher does, and returns once they have been told.
  void tellEnded(std::uint16_t session) {
    std::thread([this, session] {
      std::lock_guard lock(listenersMutex_);
      for (const auto& [id, listener] : listeners_) listener(session);
    }).join();
  }

  const Start& last() {
    std::lock_guard lock(mutex_);
    return starts.back();
  }
  std::size_t startCount() {
    std::lock_guard lock(mutex_);
    return starts.size();
  }

  bool failNextStart = false;
  std::vector<Start> starts;
  std::vector<std::uint16_t> stops;

private:
  // An encoder that says the banner has written its MP3 (its second
  // argument): the run counts a job done only with the file there.
  static void leaveMp3IfDone(const Start& start, const std::string& errText) {
    if (!start.encoder || start.command.args.size() < 2 || errText.find(kEncoderBanner) == std::string::npos) return;
    const std::filesystem::path mp3 = start.command.args[1];
    std::error_code ignored;
    std::filesystem::create_directories(mp3.parent_path(), ignored);
    WriteFile(mp3.string(), "MP3");
  }

  MessageBoxes& messages_;
  std::mutex mutex_;
  std::set<std::uint16_t> running_;
  std::map<std::uint16_t, int> killedBy_;
  std::uint16_t next_ = 1;
  std::mutex listenersMutex_;
  std::map<int, SessionEndedCallback> listeners_;
  int lastListener_ = 0;
};

// Posts the launcher's word on each ended session to the UI-thread queue,
// as the windows do, for as long as it lives.
class SessionEndsPosted {
public:
  SessionEndsPosted(SessionControl& sessions, UiThread& ui, std::function<void(std::uint16_t)> handler)
      : sessions_(sessions), listener_(sessions.AddSessionEndedListener([&ui, handler](std::uint16_t session) {
          ui.post([handler, session] { handler(session); });
        })) {}
  ~SessionEndsPosted() { sessions_.RemoveSessionEndedListener(listener_); }
  SessionEndsPosted(const SessionEndsPosted&) = delete;
  SessionEndsPosted& operator=(const SessionEndsPosted&) = delete;

private:
  SessionControl& sessions_;
  int listener_;
};

}  // namespace tonvik::test
