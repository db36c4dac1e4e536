// The tone player through real ALSA. ALSA's file plugin over its null
// device stands in for a sound card: it hands the PCM to a FIFO that the
// test reads, so the tones are measured as a card would receive them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "encoding/alsa_tone_player.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

using namespace test;

constexpr int kRate = AlsaTonePlayer::kSampleRate;

// The far end of the FIFO: takes what the player writes, either as fast as
// it comes or at about the pace of a sound card.
class PipedCard {
public:
  enum class Pace { AsItComes, RealTime };

  PipedCard(const std::string& dir, Pace pace) : path_(dir + "card.fifo") {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // Our own writer end keeps the FIFO open between the player's sequences,
    // so the reader sees end of file only after finish().
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    keepOpen_ = ::open(path_.c_str(), O_WRONLY);
    if (reader_ < 0 || keepOpen_ < 0) throw std::runtime_error("cannot open the FIFO");
    ::fcntl(reader_, F_SETFL, ::fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
    thread_ = std::thread([this, pace] { read(pace); });
  }
  ~PipedCard() {
    finish();
    ::close(reader_);
  }

  std::string device() const { return "file:FILE=" + path_ + ",FORMAT=raw"; }

  std::size_t bytes() const {
    const std::lock_guard lock(mutex_);
    return received_.size();
  }

  // Reads to the end; the player must have closed the device by then.
  void finish() {
    if (keepOpen_ >= 0) ::close(keepOpen_);
    keepOpen_ = -1;
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::int16_t> samples() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::int16_t> samples(received_.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = std::int16_t(std::uint8_t(received_[2 * i]) | std::uint8_t(received_[2 * i + 1]) << 8);
    return samples;
  }

private:
  void read(Pace pace) {
    // A card takes 2 bytes a frame; 10 ms of them at a time.
    const std::size_t chunk = pace == Pace::RealTime ? kRate * 2 / 100 : 65536;
    std::vector<char> buffer(chunk);
    for (;;) {
      const ssize_t n = ::read(reader_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      {
        const std::lock_guard lock(mutex_);
        received_.insert(received_.end(), buffer.begin(), buffer.begin() + n);
      }
      if (pace == Pace::RealTime) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string path_;
  int reader_ = -1;
  int keepOpen_ = -1;
  mutable std::mutex mutex_;
  std::vector<char> received_;
  std::thread thread_;
};

struct MeasuredTone {
  double hz;
  double ms;
  double bodyLevel;  // the weakest stretch between the fades, as a share of the loudest
};

double msOf(double samples) { return samples * 1000.0 / kRate; }
long samplesOf(double ms) { return std::lround(ms * kRate / 1000.0); }

// The loudest sample within half a millisecond either side of each sample:
// over a 1-ms window a steady tone of 500 Hz or more shows its full level.
std::vector<int> envelope(const std::vector<std::int16_t>& pcm) {
  const long half = samplesOf(0.5);
  const long n = long(pcm.size());
  std::vector<int> level(pcm.size());
  for (long i = 0; i < n; ++i) {
    int loudest = 0;
    for (long j = std::max(0L, i - half); j <= std::min(n - 1, i + half); ++j)
      loudest = std::max(loudest, std::abs(int(pcm[std::size_t(j)])));
    level[std::size_t(i)] = loudest;
  }
  return level;
}

// Frequency from the rising zero crossings within [from, to), placed
// between samples by interpolation.
double frequency(const std::vector<std::int16_t>& pcm, long from, long to) {
  std::vector<double> crossings;
  for (long i = std::max(from, 1L); i < to; ++i) {
    const double before = pcm[std::size_t(i - 1)], now = pcm[std::size_t(i)];
    if (before < 0 && now >= 0) crossings.push_back(double(i - 1) + before / (before - now));
  }
  if (crossings.size() < 2) return 0;
  return double(crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
}

// Splits a capture into tones at the dips where one fades out and the next
// fades in; the capture itself must begin and end faded.
std::vector<MeasuredTone> measureTones(const std::vector<std::int16_t>& pcm) {
  const std::vector<int> level = envelope(pcm);
  const int peak = *std::max_element(level.begin(), level.end());
  const auto quiet = [&](std::size_t i) { return level[i] < peak / 5; };
  EXPECT_TRUE(quiet(0)) << "the first tone starts without a fade";
  EXPECT_TRUE(quiet(pcm.size() - 1)) << "the last tone ends without a fade";
  EXPECT_GT(peak, 32767 / 4) << "too soft to hear";

  std::vector<long> edges = {0};
  std::size_t i = 0;
  while (i < pcm.size() && quiet(i)) ++i;
  while (i < pcm.size()) {
    while (i < pcm.size() && !quiet(i)) ++i;
    const std::size_t dipStart = i;
    while (i < pcm.size() && quiet(i)) ++i;
    edges.push_back(i == pcm.size() ? long(pcm.size()) : long(dipStart + i) / 2);
  }

  std::vector<MeasuredTone> tones;
  const long fades = samplesOf(6);
  for (std::size_t t = 0; t + 1 < edges.size(); ++t) {
    const long bodyFrom = edges[t] + fades, bodyTo = edges[t + 1] - fades;
    int weakest = peak;
    for (long s = bodyFrom; s < bodyTo; ++s) weakest = std::min(weakest, level[std::size_t(s)]);
    tones.push_back({frequency(pcm, bodyFrom, bodyTo), msOf(double(edges[t + 1] - edges[t])),
                     double(weakest) / peak});
  }
  return tones;
}

struct CaptureCase {
  const char* name;
  std::vector<std::vector<Tone>> plays;
};
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class TonesAsTheCardHearsThem : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(TonesAsTheCardHearsThem, EachToneAtItsPitchAndLengthFadedInAndOut) {
  TempDir dir;
  PipedCard card(dir.path(), PipedCard::Pace::AsItComes);
  AlsaTonePlayer player(card.device());
  std::vector<Tone> expected;
  for (const std::vector<Tone>& tones : GetParam().plays) {
    player.play(tones);
    expected.insert(expected.end(), tones.begin(), tones.end());
  }
  ASSERT_TRUE(WaitUntil([&] { return player.idle(); }));
  card.finish();

  const std::vector<std::int16_t> pcm = card.samples();
  long expectedSamples = 0;
  for (const Tone& tone : expected) expectedSamples += samplesOf(tone.ms);
  ASSERT_NEAR(double(pcm.size()), double(expectedSamples), double(samplesOf(3)));
  const std::vector<MeasuredTone> heard = measureTones(pcm);
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE("tone " + std::to_string(t + 1));
    EXPECT_NEAR(heard[t].hz, expected[t].hz, 3.0);
    EXPECT_NEAR(heard[t].ms, expected[t].ms, 3.0);
    EXPECT_GT(heard[t].bodyLevel, 0.9) << "a dip or gap inside the tone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, TonesAsTheCardHearsThem,
    ::testing::Values(CaptureCase{"EndOfRun", {kEndOfRunTones}},
                      // The second play waits for the first instead of cutting it off.
                      CaptureCase{"SecondPlayQueued", {kEndOfRunTones, {{600, 150}, {3000, 60}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs with standard error sent to a file and gives back what was written.
template <typename Body>
std::string stderrOf(const std::string& dir, Body body) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int file = ::open((dir + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  ::close(file);
  body();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  return ReadFile(dir + "stderr.txt");
}

struct BrokenDevice {
  const char* name;
  std::string (*device)(const std::string& dir);
};
void PrintTo(const BrokenDevice& d, std::ostream* out) { *out << d.name; }

class ABrokenDevice : public ::testing::TestWithParam<BrokenDevice> {};

TEST_P(ABrokenDevice, StaysSilentAndLetsGo) {
  TempDir dir;
  const std::string device = GetParam().device(dir.path());
  const std::string printed = stderrOf(dir.path(), [&] {
    AlsaTonePlayer player(device);
    player.play(kEndOfRunTones);
    EXPECT_TRUE(WaitUntil([&] { return player.idle(); }));
  });
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ABrokenDevice,
    ::testing::Values(BrokenDevice{"UnknownName", [](const std::string&) -> std::string { return "tonvik-no-such-pcm"; }},
                      BrokenDevice{"NoSuchCard", [](const std::string&) -> std::string { return "hw:31,0"; }},
                      // Opens, then fails at the first write.
                      BrokenDevice{"FailsMidway",
                                   [](const std::string& dir) -> std::string {
                                     return "file:FILE=" + dir + "missing/out.raw,FORMAT=raw";
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlsaTonePlayer, DestroyedWhileSoundingCutsTheTonesOff) {
  TempDir dir;
  PipedCard card(dir.path(), PipedCard::Pace::RealTime);
  std::vector<Tone> twentySeconds;
  for (int i = 0; i < 20; ++i) twentySeconds.insert(twentySeconds.end(), {{900, 500}, {1800, 500}});  // 20 s
  auto player = std::make_unique<AlsaTonePlayer>(card.device());
  player->play(twentySeconds);
  player->play(kEndOfRunTones);
  ASSERT_TRUE(WaitUntil([&] { return card.bytes() > 0; }));
  player.reset();  // must return without playing on
  card.finish();
  EXPECT_LT(card.bytes(), std::size_t(20 * kRate * 2) / 2) << "the tones were played out";
}

}  // namespace
}  // namespace tonvik
