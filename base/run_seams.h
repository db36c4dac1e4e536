// What the encoding run and the grab loop need from around them, as small
// interfaces: the check timer, a way back onto the UI thread and the tone
// player. The windows fill them with QTimer, queued calls (widgets/) and
// ALSA; tests drive them by hand.
#pragma once

#include <functional>
#include <vector>

namespace tonvik {

class RunTimer {
public:
  virtual ~RunTimer() = default;
  virtual void start(int intervalMs) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

// Runs a task on the UI thread, later. Tasks for an owner that has gone
// are dropped.
class UiThread {
public:
  virtual ~UiThread() = default;
  virtual void post(std::function<void()> task) = 0;
};

struct Tone {
  int hz;
  int ms;
  bool operator==(const Tone&) const = default;
};

// Plays the tones one after another without holding up the caller; with
// no sound device it does nothing.
class TonePlayer {
public:
  virtual ~TonePlayer() = default;
  virtual void play(const std::vector<Tone>& tones) = 0;
};

inline const std::vector<Tone> kEndOfRunTones = {{1100, 400}, {2400, 100}, {1000, 400}, {2500, 100}};

}  // namespace tonvik
