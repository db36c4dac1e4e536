// What the encoding run and the grab loop need from around them, as small
// interfaces: the check timer, a way back onto the UI thread, the tone
// player, and the few things of the main and CD windows they look at. The
// windows fill them with QTimer, queued calls and widgets (widgets/); tests
// drive them by hand.
#pragma once

#include <functional>
#include <string>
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

// The session windows of the run's jobs: one per job slot, carrying that
// slot's next job as it starts (its title and the file its console output
// goes to), all closed when the run ends. The main window fills it with Qt
// windows; a window the user closes comes back as EncodingRun's
// jobWindowClosed.
class JobWindows {
public:
  virtual ~JobWindows() = default;
  virtual void carry(int slot, const std::string& title, const std::string& outputPath, bool fullScreen,
                     bool background) = 0;
  virtual void closeAll() = 0;
};

class EncodingView {
public:
  virtual ~EncodingView() = default;
  virtual void ENABLEUI() = 0;   // idle appearance
  virtual void DISABLEUI() = 0;  // running appearance
  // The CD window's "AutoEncode" choice: its runs never ask to erase.
  virtual bool autoEncodeSelected() const = 0;
  // "Erase Files after Encoding".
  virtual void setEraseChecked(bool checked) = 0;
};

}  // namespace tonvik
