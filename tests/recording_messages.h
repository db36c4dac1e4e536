// The message boxes as tests see them: every text shown is kept, with the
// run's stop flag as it was when the box appeared; questions get the
// answers queued beforehand (No when none is left). A real box runs the
// event loop while it is open: `whileOpen`, when set, runs inside every
// box as the timer ticks and clicks would (not inside the boxes it opens
// itself, so nesting stops there).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/message_boxes.h"
#include "sessions/stop_flags.h"

namespace tonvik::test {

class RecordingMessages : public MessageBoxes {
public:
  struct Shown {
    std::string text;
    bool question = false;
    bool runStoppedThen = false;
  };

  void Inform(const std::string& text) override {
    record(text, false);
    runWhileOpen();
  }
  bool AskYesNo(const std::string& text) override {
    record(text, true);
    runWhileOpen();
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void answerNext(bool yes) {
    std::lock_guard lock(mutex_);
    answers_.push_back(yes);
  }
  std::vector<Shown> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const Shown& s : shown()) all.push_back(s.text);
    return all;
  }

  // Forgets what was shown so far, so a test can look at one step alone.
  void clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
  }

  std::function<void()> whileOpen;

private:
  void runWhileOpen() {
    if (!whileOpen || nested_) return;
    nested_ = true;
    whileOpen();
    nested_ = false;
  }
  void record(const std::string& text, bool question) {
    std::lock_guard lock(mutex_);
    shown_.push_back({text, question, RunStopped.load()});
  }

  mutable std::mutex mutex_;
  std::vector<Shown> shown_;
  std::deque<bool> answers_;
  bool nested_ = false;
};

}  // namespace tonvik::test
