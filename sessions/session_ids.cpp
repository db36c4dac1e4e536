/*
 * Probes identifiers one by one from the caller's starting point, asking isLive about each and
 * wrapping past 0.
 */
#include "sessions/session_ids.h"

namespace tonvik {

std::uint16_t FollowingSessionId(std::uint16_t id) {
  return id == 65535 ? 1 : static_cast<std::uint16_t>(id + 1);
}

std::optional<std::uint16_t> NextFreeSessionId(std::uint16_t next,
                                               const std::function<bool(std::uint16_t)>& isLive) {
  std::uint16_t id = next == 0 ? 1 : next;
  // 65535 steps reach each identifier once: from 65534 they go 65535, 1, 2.
  for (int tries = 0; tries < 65535; ++tries, id = FollowingSessionId(id))
    if (!isLive(id)) return id;
  return std::nullopt;
}

}  // namespace tonvik
