// The core's check timer as a QTimer on the UI thread: each tick calls the
// handler the owning window gives, as the window's own timer would.
#pragma once

#include <functional>
#include <memory>

#include "base/run_seams.h"

class QTimer;

namespace tonvik {

class QtRunTimer : public RunTimer {
public:
  explicit QtRunTimer(std::function<void()> onTick);
  ~QtRunTimer() override;

  void start(int intervalMs) override;
  void stop() override;
  bool isActive() const override;

private:
  std::unique_ptr<QTimer> timer_;
};

}  // namespace tonvik
