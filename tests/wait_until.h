// Polls a condition until it holds or a generous time has passed: the
// machine may be slow and busy, so tests never count on a timing.
#pragma once

#include <chrono>
#include <functional>

namespace tonvik::test {

bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace tonvik::test
