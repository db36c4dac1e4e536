/*
 * Tests the condition before looking at the clock, so one that already holds succeeds even with a
 * zero timeout.
 */
#include "tests/wait_until.h"

#include <thread>

namespace tonvik::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tonvik::test
