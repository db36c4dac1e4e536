// A track's checksums (TrackSums) taken on a thread of their own while the
// grab goes on reading: the sums cost about a tenth of what reading an
// image costs, and on a second core they cost the grab nothing. The grab
// hands over each sector as it writes it; finish() waits for the rest.
// Used by one grab, from one thread.
#pragma once

#include "tools/leech/track_sums.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace leech {

class BackgroundSums {
 public:
  explicit BackgroundSums(const TrackSumsLayout& layout);
  ~BackgroundSums();

  // Copies the samples; the caller may reuse its buffer at once.
  void add(const std::int16_t* samples, long count);
  // Every sample given so far summed.
  TrackChecksums finish();

 private:
  void hand(std::vector<std::int16_t>&& chunk);
  void work();

  TrackSums sums_;
  std::vector<std::int16_t> filling_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::vector<std::int16_t>> queued_;
  std::vector<std::vector<std::int16_t>> spare_;
  bool closed_ = false;
  std::thread worker_;  // not joinable: the sums are taken in add()
};

}  // namespace leech
