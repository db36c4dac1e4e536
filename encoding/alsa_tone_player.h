// Sounds tone sequences through an ALSA device ("default" is the desktop's
// sound server). play() is called on the UI thread and returns at once; a
// worker thread the player owns generates each sequence as PCM and writes it.
//
// A play that comes while another is sounding waits its turn, the way
// back-to-back beeps sound one after the other. A missing, busy or failing
// device means silence: nothing is printed, nothing blocks, and destroying
// the player cuts off whatever is sounding or queued.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/run_seams.h"

namespace tonvik {

class AlsaTonePlayer : public TonePlayer {
public:
  // The PCM written: signed 16-bit little-endian, mono.
  static constexpr int kSampleRate = 44100;

  explicit AlsaTonePlayer(std::string device = "default");
  ~AlsaTonePlayer() override;
  AlsaTonePlayer(const AlsaTonePlayer&) = delete;
  AlsaTonePlayer& operator=(const AlsaTonePlayer&) = delete;

  void play(const std::vector<Tone>& tones) override;

  // Nothing queued and nothing sounding: every play so far has ended,
  // played out or given up.
  bool idle() const;

private:
  void work();
  // Plays one sequence to its end, or until the device fails or the
  // player is being destroyed.
  void sound(const std::vector<Tone>& tones);
  bool stopRequested() const;
  // Waits up to the given time; false when destruction has begun.
  bool pause(std::chrono::milliseconds upTo);

  const std::string device_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<Tone>> pending_;
  bool sounding_ = false;
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once the members above exist
};

}  // namespace tonvik
