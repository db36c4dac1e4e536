// The HTTP client against the loopback replay: what reaches the server, the
// answer's parts, redirects, and every way a server can fail, each in one
// line and in a bounded time; a cancel ends a transfer that would not.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include "metadata/http_client.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

using test::HttpReplay;
using test::Reply;

// "MusicBrainz" is the service's name that opens each error line below. The last field is the
// cancel flag; nullptr means that the request cannot be cancelled.
HttpRequest requestTo(const std::string& url, HttpLimits limits = HttpLimits()) {
  return HttpRequest{"MusicBrainz", url, "Tonvik/0.55.0 ( tests@example.org )", limits, nullptr};
}

TEST(HttpClient, SendsTheUserAgentAndReadsStatusBodyTypeAndRetryAfter) {
  HttpReplay replay;
  Reply reply = test::Answer(R"({"ok": true})", "application/json; charset=utf-8");
  // An error status with a complete answer is not a failed transfer: the error stays empty, and
  // status, body and Retry-After all reach the caller, who decides what to do.
  reply.status = 503;
  reply.headers.emplace_back("Retry-After", "7");
  replay.answer("/ws/2/thing", {reply});

  HttpClient client;
  const HttpResponse response = client.get(requestTo(replay.url() + "/ws/2/thing?fmt=json"));
  EXPECT_EQ(response.error, "");
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, R"({"ok": true})");
  EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
  EXPECT_EQ(response.retryAfter, std::chrono::seconds(7));

  const auto requests = replay.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/ws/2/thing");
  EXPECT_EQ(requests[0].query, "fmt=json");
  EXPECT_EQ(requests[0].userAgent, "Tonvik/0.55.0 ( tests@example.org )");
}

// An empty contact gives way to the project's own. In the last case "\r" and "\n" each become one
// space, hence the two spaces after "me".
TEST(HttpClient, TheUserAgentNamesTheVersionAndAContact) {
  EXPECT_EQ(TonvikUserAgent("me@example.org"), "Tonvik/" TONVIK_VERSION " ( me@example.org )");
  EXPECT_EQ(TonvikUserAgent(""), "Tonvik/" TONVIK_VERSION " ( " + TonvikProjectContact() + " )");
  EXPECT_NE(TonvikProjectContact().find('@'), std::string::npos);
  // A line break from the settings file cannot start a header of its own.
  EXPECT_EQ(TonvikUserAgent("me\r\nX-Evil: 1"), "Tonvik/" TONVIK_VERSION " ( me  X-Evil: 1 )");
}

TEST(HttpClient, FollowsRedirectsOnlyToTheWebAndOnlyAFew) {
  HttpReplay replay;
  // The Location is a bare path, so the client has to resolve it against the address it asked.
  replay.answer("/start", {test::Redirect("/image")});
  replay.answer("/image", {test::Answer("the image", "image/jpeg")});
  replay.answer("/away", {test::Redirect("ftp://127.0.0.1/file")});
  replay.answer("/file", {test::Redirect("file:///etc/passwd")});
  // The replay repeats its last reply, so this one redirects for as long as the client follows;
  // only the client's own count ends it.
  replay.answer("/loop", {test::Redirect("/loop")});

  HttpClient client;
  const HttpResponse followed = client.get(requestTo(replay.url() + "/start"));
  EXPECT_EQ(followed.error, "");
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "the image");

  const struct {
    const char* path;
    const char* error;
  } refused[] = {
      {"/away", "MusicBrainz: redirected to an address that is not http or https"},
      {"/file", "MusicBrainz: redirected to an address that is not http or https"},
      {"/loop", "MusicBrainz: redirected more than 5 times"},
  };
  for (const auto& c : refused) {
    const HttpResponse response = client.get(requestTo(replay.url() + c.path));
    EXPECT_EQ(response.error, c.error) << c.path;
    // The redirect replies do carry a body, "See " and the target; a refused redirect must not
    // hand it on.
    EXPECT_EQ(response.body, "") << c.path;
  }
}

// Every failure is one line after the service's name, and none waits past
// the limits the caller set.
TEST(HttpClient, EachFailingServerGivesOneLine) {
  HttpReplay replay;
  const std::string answer = test::RecordedAnswer("discid-two-releases.json");
  replay.answer("/stall", {test::Misbehaving(Reply::Kind::Stall)});
  replay.answer("/half", {test::Misbehaving(Reply::Kind::HalfThenStall, answer)});
  replay.answer("/cut", {test::Misbehaving(Reply::Kind::CutShort, answer)});
  // 50u << 20 is 52,428,800 bytes, far over the cap of 4 MB. With the length declared the client
  // could refuse at once; chunked, it has to count what arrives.
  replay.answer("/huge", {test::Misbehaving(Reply::Kind::Endless, "", 50u << 20)});
  replay.answer("/huge-chunked", {test::Misbehaving(Reply::Kind::EndlessChunked, "", 50u << 20)});
  test::RawReplay notHttp("<html>\n\x01\x02 hello there\n");
  test::RawReplay closes("");
  const std::string refused = "http://127.0.0.1:" + std::to_string(test::UnusedPort());

  const struct {
    std::string url;
    // The open endings stand for text that is not fixed here, such as the time waited or the
    // reason an address is refused.
    std::string error;  // whole, or the start of it when it ends in "..."
  } cases[] = {
      {replay.url() + "/stall", "MusicBrainz: timed out after ..."},
      {replay.url() + "/half", "MusicBrainz: timed out after ..."},
      {replay.url() + "/cut", "MusicBrainz: the answer was cut short"},
      {replay.url() + "/huge", "MusicBrainz: sent more than 4 MB"},
      {replay.url() + "/huge-chunked", "MusicBrainz: sent more than 4 MB"},
      {notHttp.url() + "/", "MusicBrainz: the answer is not HTTP"},
      {closes.url() + "/", "MusicBrainz: closed the connection without answering"},
      {refused + "/", "MusicBrainz: connection refused"},
      {"not a url at all", "MusicBrainz: ..."},
  };
  HttpClient client;
  for (const auto& c : cases) {
    // The limits matter most for /stall and /half, which the server itself never ends while the
    // replay lives.
    const HttpResponse response = client.get(requestTo(c.url, test::StallLimits()));
    // Cuts the three dots off and compares the rest as a prefix: "MusicBrainz: ..." leaves the 13
    // characters "MusicBrainz: ".
    if (c.error.ends_with("..."))
      EXPECT_TRUE(response.error.starts_with(c.error.substr(0, c.error.size() - 3))) << c.url << ": " << response.error;
    else
      EXPECT_EQ(response.error, c.error) << c.url;
    EXPECT_EQ(response.error.find('\n'), std::string::npos) << c.url;
    // Zero even where a status line did arrive, as for /half, /cut and /huge. With the empty body
    // below, this keeps a partial answer from passing for a whole one.
    EXPECT_EQ(response.status, 0) << c.url;
    EXPECT_EQ(response.body, "") << c.url;
    EXPECT_FALSE(response.cancelled) << c.url;
  }
}

// A cancel ends a transfer that no limit would end soon: a server that
// never answers, and one that stops halfway through the body.
TEST(HttpClient, ACancelEndsTheTransferPromptly) {
  HttpReplay replay;
  replay.answer("/stall", {test::Misbehaving(Reply::Kind::Stall)});
  // Half of this, 50,000 bytes, is sent before the server goes quiet.
  replay.answer("/half", {test::Misbehaving(Reply::Kind::HalfThenStall, std::string(100000, 'x'))});
  HttpLimits patient;
  // Far longer than the 30 seconds waited below, so a transfer that ends in time was ended by the
  // cancel and not by a limit.
  patient.stallTimeout = std::chrono::minutes(10);
  patient.totalTimeout = std::chrono::minutes(10);

  for (const char* path : {"/stall", "/half"}) {
    // The flag and the request are declared before the future, whose destructor waits for the
    // task; so both outlive the thread that reads them.
    std::atomic<bool> cancel{false};
    HttpRequest request = requestTo(replay.url() + path, patient);
    request.cancel = &cancel;
    // The replay keeps the requests of both rounds, so a new one shows only as a rise over this
    // count.
    const std::size_t before = replay.requests().size();
    auto done = std::async(std::launch::async, [&] {
      HttpClient client;
      return client.get(request);
    });
    // Waits until the server has the request, so that the cancel meets a transfer under way and
    // not one yet to start.
    ASSERT_TRUE(test::WaitUntil([&] { return replay.requests().size() > before; })) << path;
    cancel = true;
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << path;
    const HttpResponse response = done.get();
    EXPECT_TRUE(response.cancelled) << path;
    EXPECT_EQ(response.error, "MusicBrainz: cancelled") << path;
  }
}

TEST(HttpClient, AnAnswerTheCallerDidNotExpectIsNamedByItsStatus) {
  // No colon, unlike the failures of the transfer itself: here the service did answer.
  EXPECT_EQ(AnsweredLine("GnuDB", 500), "GnuDB answered 500");
}

}  // namespace
}  // namespace tonvik
