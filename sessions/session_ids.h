// Picks the identifier of a new session. Identifiers run from 1 to 65535
// and wrap around; one still in use is skipped, so a caller's identifier
// always names its own session and never one started after it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tonvik {

// The first identifier from `next` on (0 counts as 1) for which isLive is
// false; nothing when all 65535 are in use.
std::optional<std::uint16_t> NextFreeSessionId(std::uint16_t next,
                                               const std::function<bool(std::uint16_t)>& isLive);

// The identifier to try after `id`.
std::uint16_t FollowingSessionId(std::uint16_t id);

}  // namespace tonvik
