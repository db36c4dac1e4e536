#include "tools/leech/background_sums.h"

#include <csignal>
#include <pthread.h>
#include <system_error>

namespace leech {
namespace {

// A second of audio per hand-over keeps the locking rare.
constexpr size_t kChunkValues = 75 * 2 * kSamplesPerSector;

}  // namespace

BackgroundSums::BackgroundSums(const TrackSumsLayout& layout) : sums_(layout) {
  filling_.reserve(kChunkValues);
  // The stop signals go to the grab's thread, which removes the part file.
  sigset_t stops, previous;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  try {
    worker_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No thread to be had: add() sums in place.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

BackgroundSums::~BackgroundSums() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  ready_.notify_one();
  worker_.join();
}

void BackgroundSums::add(const std::int16_t* samples, long count) {
  if (!worker_.joinable()) {
    sums_.add(samples, count);
    return;
  }
  filling_.insert(filling_.end(), samples, samples + 2 * count);
  if (filling_.size() < kChunkValues) return;
  hand(std::move(filling_));
  std::lock_guard<std::mutex> lock(mutex_);
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  filling_.clear();
  filling_.reserve(kChunkValues);
}

void BackgroundSums::hand(std::vector<std::int16_t>&& chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(chunk));
  }
  ready_.notify_one();
}

void BackgroundSums::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return closed_ || !queued_.empty(); });
    if (queued_.empty()) return;
    std::vector<std::int16_t> chunk = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    sums_.add(chunk.data(), static_cast<long>(chunk.size() / 2));
    lock.lock();
    spare_.push_back(std::move(chunk));
  }
}

TrackChecksums BackgroundSums::finish() {
  if (worker_.joinable()) {
    if (!filling_.empty()) hand(std::move(filling_));
    filling_.clear();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_one();
    worker_.join();
  }
  return sums_.result();
}

}  // namespace leech
