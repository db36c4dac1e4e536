/*
 * Plays scripted replies to HTTP clients on the loopback address, and raw bytes to those that
 * should meet no HTTP at all. The free functions build the replies; a test hands them to an
 * HttpReplay under a target, and its handler picks one for each GET, noting the request, and acts
 * out the reply's kind. Handlers run on the server's threads, so scripts, recorded requests and
 * the release flag share one mutex. Both servers have their port by the end of the constructor,
 * and both destructors first wake what is blocked and then join the thread.
 */
#include "tests/metadata/http_replay.h"

#include <httplib.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tonvik::test {

Reply Answer(std::string body, std::string contentType) {
  Reply reply;
  reply.body = std::move(body);
  reply.contentType = std::move(contentType);
  return reply;
}

Reply Status(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

Reply Busy(int status, int retryAfterSeconds) {
  Reply reply = Status(status, R"({"error": "Your requests are exceeding the allowable rate limit."})");
  if (retryAfterSeconds > 0) reply.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
  return reply;
}

Reply Redirect(const std::string& location) {
  Reply reply = Status(307, "See " + location);
  reply.contentType = "text/plain";
  reply.headers.emplace_back("Location", location);
  return reply;
}

// What counts depends on the kind: the two that send half use the body, the two endless ones only
// streamedBytes, and Stall neither.
Reply Misbehaving(Reply::Kind kind, std::string body, std::size_t streamedBytes) {
  Reply reply = Answer(std::move(body));
  reply.kind = kind;
  reply.streamedBytes = streamedBytes;
  return reply;
}

HttpReplay::HttpReplay(ClockFunction clock)
    : clock_(clock ? std::move(clock) : ClockFunction([] { return std::chrono::steady_clock::now(); })),
      server_(std::make_unique<httplib::Server>()) {
  // A client that gives up mid-answer (the cap, a cancel) closes the socket
  // the server still writes to; the write should fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  // The pattern matches every path, so unknown ones also get here and are recorded before their
  // 404.
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    // Taken from the raw target, so the query is compared as it was sent, with "+" and percent
    // escapes undecoded.
    const std::size_t mark = request.target.find('?');
    const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    // A copy, taken under the lock that replyFor has released by now; a stalled reply therefore
    // does not hold up other requests.
    const Reply reply = replyFor(request.path, query, request.get_header_value("User-Agent"));
    response.status = reply.status;
    for (const auto& [key, value] : reply.headers) response.set_header(key, value);
    const std::size_t half = reply.body.size() / 2;
    switch (reply.kind) {
      case Reply::Kind::Whole:
        response.set_content(reply.body, reply.contentType);
        break;
      case Reply::Kind::Stall:
        waitForRelease();
        break;
      case Reply::Kind::HalfThenStall:
      case Reply::Kind::CutShort:
        // The full length is declared but only half is written, which is how the client can tell
        // that the body is unfinished.
        response.set_content_provider(
            reply.body.size(), reply.contentType,
            [this, body = reply.body, half, stall = reply.kind == Reply::Kind::HalfThenStall](
                std::size_t offset, std::size_t, httplib::DataSink& sink) {
              if (offset == 0) sink.write(body.data(), half);
              if (stall) waitForRelease();
              return false;  // closes the connection with the body unfinished
            });
        break;
      case Reply::Kind::Endless:
      case Reply::Kind::EndlessChunked: {
        // Shared, because the server runs the provider after this handler has returned and may
        // copy it; the copies must go on with one count of bytes sent.
        auto piece = std::make_shared<std::string>(64 * 1024, 'x');
        const std::size_t total = reply.streamedBytes;
        auto sent = std::make_shared<std::size_t>(0);
        auto provide = [piece, total, sent](std::size_t, httplib::DataSink& sink) {
          if (*sent >= total) {
            sink.done();
            return true;
          }
          // Keeps the last piece within the total. 50 MB goes out as 800 pieces of 64 KB, if the
          // client stays that long.
          const std::size_t bytes = std::min(piece->size(), total - *sent);
          *sent += bytes;
          // False once the client has gone, which ends the stream early.
          return sink.write(piece->data(), bytes);
        };
        if (reply.kind == Reply::Kind::Endless)
          response.set_content_provider(total, reply.contentType,
                                        [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          (void)offset;
                                          return provide(0, sink);
                                        });
        else
          response.set_chunked_content_provider(reply.contentType, provide);
        break;
      }
    }
  });
  // Binding comes before the thread starts, so the port is known and url() holds once the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the replay server found no port");
  // This call blocks until stop(). The constructor waits for the server to run, so that the
  // destructor's stop() finds it running.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpReplay::~HttpReplay() {
  {
    // The flag is set under the mutex so that a handler between its check and its wait cannot miss
    // the notice. This has to come before stop and join, which would otherwise wait for a stalled
    // handler.
    std::lock_guard lock(mutex_);
    releasing_ = true;
  }
  released_.notify_all();
  server_->stop();
  thread_.join();
}

void HttpReplay::answer(const std::string& target, std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  // A second call for the same target replaces its script and starts again at the first reply.
  scripts_[target] = Script{std::move(replies), 0};
}

std::string HttpReplay::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> HttpReplay::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

Reply HttpReplay::replyFor(const std::string& path, const std::string& query, const std::string& userAgent) {
  std::lock_guard lock(mutex_);
  // The clock is called with the mutex held, so a clock function must not call back into the
  // replay.
  requests_.push_back({path, query, userAgent, clock_()});
  // The target with its query is tried first, then the path alone, so one query can have its own
  // script beside a general one.
  auto script = scripts_.find(query.empty() ? path : path + "?" + query);
  if (script == scripts_.end()) script = scripts_.find(path);
  if (script == scripts_.end() || script->second.replies.empty())
    return Status(404, R"({"error": "Not Found", "help": "For usage, please see: https://musicbrainz.org/development/mmd"})");
  Script& found = script->second;
  // With two replies the index runs 0, 1, 1 and so on. The list is not empty here, or size() - 1
  // would wrap around.
  const Reply reply = found.replies[std::min(found.next, found.replies.size() - 1)];
  ++found.next;
  return reply;
}

void HttpReplay::waitForRelease() {
  std::unique_lock lock(mutex_);
  // Waiting gives up the mutex, so other requests can still be recorded and answered.
  released_.wait(lock, [this] { return releasing_; });
}

RawReplay::RawReplay(std::string bytes) : bytes_(std::move(bytes)) {
  ::signal(SIGPIPE, SIG_IGN);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the system choose a free one; getsockname then writes the choice
  // back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(stopPipe_, O_CLOEXEC) != 0)
    throw std::runtime_error("the raw replay server found no port");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    for (;;) {
      // Waits without a time limit for a client or for the destructor's byte in the pipe; the pipe
      // is what lets this thread end.
      pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 || waits[1].revents) return;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // The request's head first, so that the client is not cut off while
      // it still writes; then the bytes and the end.
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd readable = {connection, POLLIN, 0};
        // A client that sends nothing for 5 seconds is answered anyway, so it cannot hold the
        // thread for good.
        if (::poll(&readable, 1, 5000) <= 0) break;
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0) break;
        head.append(buffer, std::size_t(got));
      }
      // With no bytes the connection is just closed, which the client sees as an end without an
      // answer.
      if (!bytes_.empty()) (void)!::write(connection, bytes_.data(), bytes_.size());
      ::close(connection);
    }
  });
}

RawReplay::~RawReplay() {
  (void)!::write(stopPipe_[1], "x", 1);
  // The descriptors are closed only after the join, since the thread polls them until it returns.
  thread_.join();
  ::close(listener_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::string RawReplay::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The port is bound but never listened on, then given back, so a connection to it is refused
// unless someone else takes it meanwhile.
int UnusedPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace tonvik::test
