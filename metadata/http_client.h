// One HTTP GET to an online service, with every limit a lookup needs: the
// service's User-Agent, a bounded wait for a server that is down or stalls,
// a cap on the body, redirects only to http(s), and a cancel flag. Blocks:
// the disc lookup's worker thread calls it, never the UI thread. Failures
// come back as the one line the CD window shows.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace tonvik {

struct HttpLimits {
  std::chrono::milliseconds connectTimeout{10'000};
  // Nothing received for this long gives up on a server that accepted the
  // connection and then stalls (counted in whole seconds, at least one).
  std::chrono::milliseconds stallTimeout{15'000};
  // The whole transfer, redirects included.
  std::chrono::milliseconds totalTimeout{60'000};
  // The transfer is cut off past this many bytes of (decoded) body.
  std::size_t maxBodyBytes = 4u << 20;
  int maxRedirects = 5;

  bool operator==(const HttpLimits&) const = default;
};

struct HttpRequest {
  std::string service;  // names the service in the failure line: "MusicBrainz"
  std::string url;
  std::string userAgent;
  HttpLimits limits;
  // Set from another thread to stop the transfer; checked at least about
  // once a second while waiting and on every piece of data.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  long status = 0;  // the final answer's HTTP status; 0 when none came in full
  std::string body;
  std::string contentType;               // as sent: "application/json; charset=utf-8"
  std::chrono::seconds retryAfter{0};    // the answer's Retry-After; 0 when it gave none
  bool cancelled = false;
  // One line when the transfer failed ("MusicBrainz: connection refused");
  // "" when an answer came in full, whatever its status: the caller knows
  // which statuses mean what for its service (AnsweredLine).
  std::string error;
};

// Keeps one libcurl handle so that the requests of one service reuse the
// connection. One instance per thread; separate instances may run at once.
class HttpClient {
public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResponse get(const HttpRequest& request);

private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// "MusicBrainz answered 500": the line for an answer the caller did not expect.
std::string AnsweredLine(const std::string& service, long status);

// MusicBrainz's rule for clients: "Tonvik/0.55.0 ( contact )", the contact
// being a URL or e-mail address; the project's own when `contact` is empty.
std::string TonvikUserAgent(const std::string& contact);
// The address that stands in for an empty contact.
std::string TonvikProjectContact();
std::string TonvikVersion();

}  // namespace tonvik
