/*
 * Checks how session identifiers are handed out: a search counts up from a wanted number, passes
 * over live ones and wraps from 65535 to 1, because 0 stands for no session.
 */
#include <gtest/gtest.h>

#include <set>

#include "sessions/session_ids.h"

namespace tonvik {
namespace {

// Uses a plain set as the answer to whether an identifier is live.
std::optional<std::uint16_t> firstFree(std::uint16_t next, const std::set<std::uint16_t>& live) {
  return NextFreeSessionId(next, [&](std::uint16_t id) { return live.contains(id); });
}

TEST(NextFreeSessionId, CountsOnFromNextAndSkipsLiveOnes) {
  struct Case {
    std::uint16_t next;
    std::set<std::uint16_t> live;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {1, {}, 1},
      {0, {}, 1},  // 0 means "no session"
      {5, {5, 6}, 7},
      {5, {4, 6}, 5},
      {65535, {}, 65535},
      {65535, {65535}, 1},  // past the top to 1, never to 0
      {65534, {65534, 65535, 1, 2}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(firstFree(c.next, c.live), c.expected) << "from " << c.next;
}

TEST(NextFreeSessionId, GoesAllTheWayRoundBeforeGivingUp) {
  std::set<std::uint16_t> live;
  // With only 4 free, a search from 5 climbs to 65535, wraps to 1 and finds 4 last.
  for (int id = 1; id <= 65535; ++id)
    if (id != 4) live.insert(static_cast<std::uint16_t>(id));
  EXPECT_EQ(firstFree(5, live), 4);
  live.insert(4);
  EXPECT_EQ(firstFree(5, live), std::nullopt);
}

TEST(NextFreeSessionId, FollowingIdentifierWrapsPastTheTop) {
  EXPECT_EQ(FollowingSessionId(1), 2);
  EXPECT_EQ(FollowingSessionId(65535), 1);
}

}  // namespace
}  // namespace tonvik
