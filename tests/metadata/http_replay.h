// A loopback HTTP server for the online lookups' tests: it replays answers
// recorded from the services' published formats, per path and query, and
// misbehaves on request (busy, stalled, cut short, endless), recording
// every request it gets. RawReplay answers below HTTP: bytes that are no
// HTTP at all, or a connection closed without a word. No test reaches the
// network.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace tonvik::test {

struct RecordedRequest {
  std::string path;
  std::string query;  // as sent, without the "?"
  std::string userAgent;
  std::chrono::steady_clock::time_point time;  // by the replay's clock
};

struct Reply {
  enum class Kind {
    Whole,          // status, headers and body
    Stall,          // accepts the request and never answers
    HalfThenStall,  // the headers and half the body, then nothing
    CutShort,       // the headers and half the body, then the connection closed
    Endless,        // `streamedBytes` of body, its length declared
    EndlessChunked, // as Endless, chunked, so no length warns the client
  };
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  Kind kind = Kind::Whole;
  std::size_t streamedBytes = 0;
};

Reply Answer(std::string body, std::string contentType = "application/json");
Reply Status(int status, std::string body = "");
Reply Busy(int status, int retryAfterSeconds);  // 0: no Retry-After
Reply Redirect(const std::string& location);
Reply Misbehaving(Reply::Kind kind, std::string body = "", std::size_t streamedBytes = 0);

class HttpReplay {
public:
  using ClockFunction = std::function<std::chrono::steady_clock::time_point()>;
  // `clock` stamps the recorded requests; a test with a fake clock passes it.
  explicit HttpReplay(ClockFunction clock = {});
  // Lets stalled answers go, then stops.
  ~HttpReplay();
  HttpReplay(const HttpReplay&) = delete;
  HttpReplay& operator=(const HttpReplay&) = delete;

  // `target` is a path with its query ("/ws/2/discid/X?inc=..."), matched
  // exactly, or a path alone, which matches any query. The replies are given
  // in turn, the last one again and again. Anything else gets a 404.
  void answer(const std::string& target, std::vector<Reply> replies);

  std::string url() const;  // "http://127.0.0.1:PORT"
  std::vector<RecordedRequest> requests() const;

private:
  struct Script {
    std::vector<Reply> replies;
    std::size_t next = 0;
  };
  Reply replyFor(const std::string& path, const std::string& query, const std::string& userAgent);
  void waitForRelease();

  ClockFunction clock_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool releasing_ = false;
  std::map<std::string, Script> scripts_;
  std::vector<RecordedRequest> requests_;
};

// Answers every connection with `bytes` (maybe none) and closes it.
class RawReplay {
public:
  explicit RawReplay(std::string bytes);
  ~RawReplay();
  RawReplay(const RawReplay&) = delete;
  RawReplay& operator=(const RawReplay&) = delete;

  std::string url() const;

private:
  std::string bytes_;
  int listener_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
};

// A loopback port that nobody listens on (it was free a moment ago).
int UnusedPort();

}  // namespace tonvik::test
