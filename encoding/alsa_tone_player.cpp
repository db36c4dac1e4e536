// The tones as PCM through ALSA, from the player's own thread. The device
// is opened non-blocking for each sequence and every wait is bounded, so a
// device that is busy, hung or gone can never hold the worker, and with it
// the destructor, for longer than a short poll.
#include "encoding/alsa_tone_player.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace tonvik {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr double kAmplitude = 0.5 * 32767;  // loud enough to hear, not harsh
// Each tone rises from and falls back to silence over this long, so that the
// jumps between tones do not click.
constexpr int kFadeSamples = AlsaTonePlayer::kSampleRate * 5 / 1000;
constexpr unsigned kLatencyUs = 100000;
constexpr int kDeviceWaitMs = 50;
// How much longer than the sequence itself a device may take before the
// player gives up on it.
constexpr milliseconds kGrace{2000};

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }  // drops what is unplayed
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// A desktop without sound is normal; ALSA's complaints about it must not
// reach Tonvik's terminal.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(ignoreAlsaMessage); });
}

std::vector<std::int16_t> TonePcm(const std::vector<Tone>& tones) {
  std::vector<std::int16_t> pcm;
  for (const Tone& tone : tones) {
    const long count = std::max(0L, long(tone.ms) * AlsaTonePlayer::kSampleRate / 1000);
    const long fade = std::min<long>(kFadeSamples, count / 2);
    const double step = 2 * std::numbers::pi * tone.hz / AlsaTonePlayer::kSampleRate;
    for (long i = 0; i < count; ++i) {
      const long edge = std::min(i, count - 1 - i);
      const double gain = edge < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fade)) : 1.0;
      pcm.push_back(std::int16_t(std::lround(kAmplitude * gain * std::sin(step * double(i)))));
    }
  }
  return pcm;
}

milliseconds durationOf(std::size_t frames) {
  return milliseconds(frames * 1000 / AlsaTonePlayer::kSampleRate);
}

}  // namespace

AlsaTonePlayer::AlsaTonePlayer(std::string device) : device_(std::move(device)) {
  silenceAlsa();
  worker_ = std::thread([this] { work(); });
}

AlsaTonePlayer::~AlsaTonePlayer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void AlsaTonePlayer::play(const std::vector<Tone>& tones) {
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back(tones);
  }
  wake_.notify_all();
}

bool AlsaTonePlayer::idle() const {
  const std::lock_guard lock(mutex_);
  return pending_.empty() && !sounding_;
}

void AlsaTonePlayer::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (stopping_) return;
    const std::vector<Tone> tones = std::move(pending_.front());
    pending_.pop_front();
    sounding_ = true;
    lock.unlock();
    sound(tones);
    lock.lock();
    sounding_ = false;
  }
}

bool AlsaTonePlayer::stopRequested() const {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

bool AlsaTonePlayer::pause(milliseconds upTo) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, upTo, [this] { return stopping_; });
}

void AlsaTonePlayer::sound(const std::vector<Tone>& tones) {
  const std::vector<std::int16_t> samples = TonePcm(tones);
  if (samples.empty()) return;
  snd_pcm_t* opened = nullptr;
  if (snd_pcm_open(&opened, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
  const Pcm pcm(opened);
  if (snd_pcm_set_params(opened, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                         1, kLatencyUs) < 0)
    return;
  // One period at a time: a device that takes whatever it is given (ALSA's
  // file and null plugins do) would otherwise keep the worker for the whole
  // sequence, deaf to the destructor.
  snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
  if (snd_pcm_get_params(opened, &bufferFrames, &periodFrames) < 0 || periodFrames == 0) return;
  const auto giveUpAt = steady_clock::now() + durationOf(samples.size()) + kGrace;

  std::size_t written = 0;
  while (written < samples.size()) {
    if (stopRequested() || steady_clock::now() > giveUpAt) return;
    const std::size_t frames = std::min<std::size_t>(periodFrames, samples.size() - written);
    const snd_pcm_sframes_t n = snd_pcm_writei(opened, samples.data() + written, frames);
    if (n > 0) {
      written += std::size_t(n);
    } else if (n == 0 || n == -EAGAIN) {
      snd_pcm_wait(opened, kDeviceWaitMs);
    } else if (n == -EPIPE) {
      // We fell behind (a busy machine): go on after the gap.
      if (snd_pcm_prepare(opened) < 0) return;
    } else if (n != -EINTR) {
      return;  // suspended, unplugged or broken
    }
  }

  // A sequence shorter than the device's start threshold has not begun yet.
  if (snd_pcm_state(opened) == SND_PCM_STATE_PREPARED && snd_pcm_start(opened) < 0) return;
  // Closing would cut the end off, and a blocking drain could hang on a
  // stuck device: wait for the queued frames in short steps instead.
  while (steady_clock::now() < giveUpAt) {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(opened) != SND_PCM_STATE_RUNNING || snd_pcm_delay(opened, &delay) < 0 || delay <= 0)
      return;
    if (!pause(std::min(durationOf(std::size_t(delay)), milliseconds(20)) + milliseconds(1))) return;
  }
}

}  // namespace tonvik
