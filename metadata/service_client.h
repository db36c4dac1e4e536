// A polite client of one online service: requests at most one a second
// (MusicBrainz's rule, kept for every service), and an answer of 503 or 429
// ("slow down") waited out and tried again, a few times. The disc lookup's
// worker owns one per service and calls it on its own thread; the clock is
// a seam so that tests wait without sleeping.
#pragma once

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>
#include <string>

#include "metadata/http_client.h"

namespace tonvik {

class Clock {
public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // Returns false, early, when `cancel` is set.
  virtual bool sleepUntil(TimePoint until, const std::atomic<bool>* cancel) = 0;
};

// The steady clock, sleeping in short steps to see a cancel.
Clock& SteadyClock();

// Spaces the starts of requests at least `interval` apart. Thread-safe: two
// threads asking at once get successive turns.
class RequestPacer {
public:
  RequestPacer(Clock& clock, std::chrono::milliseconds interval) : clock_(clock), interval_(interval) {}
  // Waits for this request's turn; false when cancelled meanwhile.
  bool waitTurn(const std::atomic<bool>* cancel);

private:
  Clock& clock_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  bool started_ = false;
  Clock::TimePoint lastStart_{};
};

struct ServiceRules {
  std::string name;       // "MusicBrainz": the failure lines begin with it
  std::string userAgent;  // TonvikUserAgent(contact)
  HttpLimits limits;
  std::chrono::milliseconds interval{1000};  // between request starts
  int retries = 3;                           // after a 503 or 429
  // The wait before a retry is the answer's Retry-After, 1 s when it gives
  // none, and never longer than this: a lookup is not held up for minutes.
  std::chrono::seconds longestWait{10};
};

// A service's rules for Tonvik's User-Agent with `contact`, and `limits`
// with their body cap set to `maxBodyBytes`.
ServiceRules RulesForService(const std::string& name, const std::string& contact, HttpLimits limits,
                             std::size_t maxBodyBytes);

class ServiceClient {
public:
  explicit ServiceClient(ServiceRules rules, Clock& clock = SteadyClock());

  // The answer, or the one-line failure in `error`: a transfer that failed,
  // or the service still busy after the retries ("MusicBrainz is busy:
  // answered 503 4 times"). Other statuses are the caller's to judge.
  HttpResponse get(const std::string& url, const std::atomic<bool>* cancel);

  const ServiceRules& rules() const { return rules_; }

private:
  ServiceRules rules_;
  Clock& clock_;
  // On the steady clock, one per service in the whole program: the CD
  // window's lookups, the settings' offset search and a client made anew
  // for new settings all keep to the same one request a second.
  std::shared_ptr<RequestPacer> pacer_;
  HttpClient http_;
};

}  // namespace tonvik
