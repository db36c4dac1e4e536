// What the online lookups' tests share: the disc the recorded answers are
// about, a clock that waits without sleeping, and services with short
// limits that talk to the loopback replay.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "metadata/disc_metadata.h"
#include "metadata/service_client.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

inline std::string RecordedAnswer(const std::string& name) { return ReadFile(std::string(ANSWERS_DIR) + "/" + name); }

// Three tracks, the disc every recorded answer describes.
inline DiscFacts RecordedDisc() {
  DiscFacts disc;
  disc.musicBrainzDiscId = "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";
  disc.freedbDiscId = "1402ae03";
  disc.toc.firstTrack = 1;
  disc.toc.lastTrack = 3;
  disc.toc.leadOut = 51630;
  disc.toc.offsets = {150, 17400, 33900};
  disc.toc.audio = {true, true, true};
  return disc;
}

// Time moves only when someone waits, and at once: the pacing and the
// retries' waits are seen in the requests' times without a test sleeping.
// Thread-safe, since the replay's server thread reads it.
class FakeClock : public Clock {
public:
  TimePoint now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool sleepUntil(TimePoint until, const std::atomic<bool>* cancel) override {
    if (cancel && cancel->load()) return false;
    std::lock_guard lock(mutex_);
    if (until > now_) now_ = until;
    return true;
  }

private:
  std::mutex mutex_;
  TimePoint now_ = TimePoint() + std::chrono::hours(1);
};

// For the tests of a stalled server only: short enough that the stall
// fails quickly. Every other test keeps the generous defaults, since a
// loaded machine may be slow to answer even on loopback.
inline HttpLimits StallLimits() {
  HttpLimits limits;
  limits.connectTimeout = std::chrono::seconds(10);
  limits.stallTimeout = std::chrono::seconds(1);
  limits.totalTimeout = std::chrono::seconds(3);
  return limits;
}

inline ServiceRules TestRules(const std::string& name, HttpLimits limits = HttpLimits()) {
  ServiceRules rules;
  rules.name = name;
  rules.userAgent = "Tonvik/0.55.0 ( tests@example.org )";
  rules.limits = limits;
  return rules;
}

}  // namespace tonvik::test
