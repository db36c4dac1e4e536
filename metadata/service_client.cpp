#include "metadata/service_client.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tonvik {
namespace {

class RealClock : public Clock {
public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }

  bool sleepUntil(TimePoint until, const std::atomic<bool>* cancel) override {
    // Short steps: a cancel is seen within a twentieth of a second.
    constexpr auto kStep = std::chrono::milliseconds(50);
    for (;;) {
      // Checked before the time, so a cancel stops even a request whose turn is already due.
      if (cancel && cancel->load()) return false;
      const TimePoint current = now();
      if (current >= until) return true;
      std::this_thread::sleep_for(std::min<Clock::TimePoint::duration>(until - current, kStep));
    }
  }
};

bool busyAnswer(long status) { return status == 503 || status == 429; }

}  // namespace

Clock& SteadyClock() {
  static RealClock clock;
  return clock;
}

bool RequestPacer::waitTurn(const std::atomic<bool>* cancel) {
  Clock::TimePoint turn;
  {
    // The turn is taken under the lock and waited for outside it, so a
    // second thread queues behind the first without waiting on the lock.
    std::lock_guard lock(mutex_);
    const Clock::TimePoint current = clock_.now();
    // `lastStart_` may lie ahead of now: with an interval of 1 s and a last start at 5.0 s,
    // callers at 5.2 s and 5.3 s get 6.0 s and 7.0 s. A turn whose wait is cancelled stays taken.
    turn = started_ ? std::max(current, lastStart_ + interval_) : current;
    started_ = true;
    lastStart_ = turn;
  }
  return clock_.sleepUntil(turn, cancel);
}

namespace {

std::shared_ptr<RequestPacer> pacerFor(const ServiceRules& rules, Clock& clock) {
  if (&clock != &SteadyClock()) return std::make_shared<RequestPacer>(clock, rules.interval);
  static std::mutex mutex;
  static std::map<std::pair<std::string, long long>, std::shared_ptr<RequestPacer>> pacers;
  std::lock_guard lock(mutex);
  std::shared_ptr<RequestPacer>& pacer = pacers[{rules.name, rules.interval.count()}];
  if (!pacer) pacer = std::make_shared<RequestPacer>(clock, rules.interval);
  return pacer;
}

}  // namespace

ServiceRules RulesForService(const std::string& name, const std::string& contact, HttpLimits limits,
                             std::size_t maxBodyBytes) {
  ServiceRules rules;
  rules.name = name;
  rules.userAgent = TonvikUserAgent(contact);
  rules.limits = limits;
  rules.limits.maxBodyBytes = maxBodyBytes;
  return rules;
}

ServiceClient::ServiceClient(ServiceRules rules, Clock& clock)
    : rules_(std::move(rules)), clock_(clock), pacer_(pacerFor(rules_, clock)) {}

HttpResponse ServiceClient::get(const std::string& url, const std::atomic<bool>* cancel) {
  HttpRequest request{rules_.name, url, rules_.userAgent, rules_.limits, cancel};
  HttpResponse cancelledResponse;
  cancelledResponse.cancelled = true;
  cancelledResponse.error = rules_.name + ": cancelled";

  HttpResponse response;
  for (int attempt = 0;; ++attempt) {
    if (!pacer_->waitTurn(cancel)) return cancelledResponse;
    response = http_.get(request);
    if (!response.error.empty() || !busyAnswer(response.status)) return response;
    if (attempt == rules_.retries) break;
    const std::chrono::seconds wait =
        std::min(response.retryAfter > std::chrono::seconds(0) ? response.retryAfter : std::chrono::seconds(1),
                 rules_.longestWait);
    if (!clock_.sleepUntil(clock_.now() + wait, cancel)) return cancelledResponse;
  }
  response.error = rules_.name + " is busy: answered " + std::to_string(response.status) + " " +
                   std::to_string(rules_.retries + 1) + " times";
  return response;
}

}  // namespace tonvik
