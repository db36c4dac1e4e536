// The polite client: requests at least a second apart (seen in the replay's
// requests, stamped by a fake clock that moves only when the client waits),
// and a busy service (503, 429) waited out and asked again, up to three
// times, before one line says it stayed busy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "metadata/service_client.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"

namespace tonvik {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::HttpReplay;

std::vector<std::chrono::seconds> gaps(const std::vector<test::RecordedRequest>& requests) {
  std::vector<std::chrono::seconds> between;
  for (std::size_t i = 1; i < requests.size(); ++i)
    between.push_back(std::chrono::duration_cast<std::chrono::seconds>(requests[i].time - requests[i - 1].time));
  return between;
}

TEST(ServiceClient, RequestsStartAtLeastASecondApart) {
  FakeClock clock;
  HttpReplay replay([&] { return clock.now(); });
  replay.answer("/a", {test::Answer("{}")});
  ServiceClient service(test::TestRules("MusicBrainz"), clock);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(service.get(replay.url() + "/a", nullptr).status, 200);
  const auto requests = replay.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(gaps(requests), (std::vector<std::chrono::seconds>{1s, 1s}));
  for (const auto& request : requests) EXPECT_EQ(request.userAgent, "Tonvik/0.55.0 ( tests@example.org )");
}

// A request a while after the last one is not held back.
TEST(ServiceClient, ARequestAfterAPauseGoesAtOnce) {
  FakeClock clock;
  HttpReplay replay([&] { return clock.now(); });
  replay.answer("/a", {test::Answer("{}")});
  ServiceClient service(test::TestRules("MusicBrainz"), clock);
  service.get(replay.url() + "/a", nullptr);
  clock.sleepUntil(clock.now() + 5s, nullptr);
  const auto before = clock.now();
  service.get(replay.url() + "/a", nullptr);
  EXPECT_EQ(replay.requests().back().time, before);
}

TEST(ServiceClient, ABusyServiceIsWaitedOutAndAskedAgain) {
  const struct {
    const char* what;
    std::vector<test::Reply> replies;
    long status;
    std::string error;
    std::vector<std::chrono::seconds> gaps;
  } cases[] = {
      {"503 then an answer", {test::Busy(503, 0), test::Answer("{}")}, 200, "", {1s}},
      {"429 twice, then an answer", {test::Busy(429, 0), test::Busy(429, 0), test::Answer("{}")}, 200, "", {1s, 1s}},
      {"Retry-After is followed", {test::Busy(503, 3), test::Answer("{}")}, 200, "", {3s}},
      {"a long Retry-After is cut to ten seconds", {test::Busy(503, 120), test::Answer("{}")}, 200, "", {10s}},
      {"busy for good", {test::Busy(503, 2)}, 503, "MusicBrainz is busy: answered 503 4 times", {2s, 2s, 2s}},
      {"other statuses are not retried", {test::Status(500), test::Answer("{}")}, 500, "", {}},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    HttpReplay replay([&] { return clock.now(); });
    replay.answer("/a", c.replies);
    ServiceClient service(test::TestRules("MusicBrainz"), clock);
    const HttpResponse response = service.get(replay.url() + "/a", nullptr);
    EXPECT_EQ(response.status, c.status) << c.what;
    EXPECT_EQ(response.error, c.error) << c.what;
    EXPECT_EQ(gaps(replay.requests()), c.gaps) << c.what;
  }
}

TEST(ServiceClient, ACancelWhileWaitingSendsNothingMore) {
  FakeClock clock;
  HttpReplay replay([&] { return clock.now(); });
  replay.answer("/a", {test::Answer("{}")});
  ServiceClient service(test::TestRules("MusicBrainz"), clock);
  service.get(replay.url() + "/a", nullptr);
  std::atomic<bool> cancel{true};
  const HttpResponse response = service.get(replay.url() + "/a", &cancel);
  EXPECT_TRUE(response.cancelled);
  EXPECT_EQ(response.error, "MusicBrainz: cancelled");
  EXPECT_EQ(replay.requests().size(), 1u);
}

// The real clock's wait ends as soon as the cancel is set, however far off
// its end was.
// Two clients of one service keep to its one request a second together:
// the CD window's and the offset search's, or one made anew for new
// settings. (A lower bound only: a slow machine makes the gap longer.)
TEST(ServiceClient, ClientsOfOneServiceShareItsPaceOnTheSteadyClock) {
  HttpReplay replay;
  replay.answer("/a", {test::Answer("{}")});
  ServiceClient first(test::TestRules("Shared Service"));
  ServiceClient second(test::TestRules("Shared Service"));
  EXPECT_EQ(first.get(replay.url() + "/a", nullptr).status, 200);
  EXPECT_EQ(second.get(replay.url() + "/a", nullptr).status, 200);
  const auto requests = replay.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Each request is stamped when it arrives, a little after its turn began.
  EXPECT_GE(requests[1].time - requests[0].time, std::chrono::milliseconds(500));
}

TEST(ServiceClient, TheSteadyClocksWaitSeesACancel) {
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(SteadyClock().sleepUntil(SteadyClock().now() + std::chrono::hours(1), &cancel));
  EXPECT_TRUE(SteadyClock().sleepUntil(SteadyClock().now(), nullptr));
}

}  // namespace
}  // namespace tonvik
