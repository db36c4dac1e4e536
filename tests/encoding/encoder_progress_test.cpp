// The encoder's progress read back from its standard output: what the
// real l3enc writes, cut at every byte as the window may catch it, and
// files that are not what the reader hopes for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>


#include "encoding/encoder_progress.h"
#include "encoding/progress_tail.h"
#include "tests/odd_files.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

std::string shown(const std::optional<int>& percent) { return percent ? std::to_string(*percent) : "none"; }

// A WAV long enough for several redraws, encoded by the built l3enc.
TEST(EncoderProgress, RealOutputCutAnywhereNeverReadsBackwardsOrTooHigh) {
  TempDir dir;
  writeWav(dir.path() + "in.wav", tone(44100, 2, 120.0), 2, 44100);
  const RunResult run = runL3enc({dir.path() + "in.wav", dir.path() + "out.mp3", "-wav", "-br", "128000"}, dir.path());
  ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
  ASSERT_NE(run.out.find('\r'), std::string::npos) << "l3enc redraws its line: " << run.out;

  EXPECT_EQ(shown(ReadEncoderPercent(dir.path() + "l3enc.out")), "100");
  // Every length the window may find the file at while l3enc writes it.
  int last = -1;
  int partWay = 0;
  for (std::size_t length = 0; length <= run.out.size(); ++length) {
    const auto percent = LastEncoderPercent(std::string_view(run.out).substr(0, length));
    if (!percent) {
      EXPECT_EQ(last, -1) << "lost at length " << length;
      continue;
    }
    EXPECT_GE(*percent, last) << "at length " << length << " of " << run.out;
    EXPECT_LE(*percent, 100);
    if (*percent != last && *percent > 0 && *percent < 100) ++partWay;
    last = *percent;
  }
  EXPECT_EQ(last, 100);
  EXPECT_GT(partWay, 0) << "no redraw between 0 and 100 %: " << run.out;
}

TEST(EncoderProgress, OddFilesGiveNothingOrTheLastWholePercentage) {
  const std::string redraw = "\r 42%  0:04.2 of 0:10.0  37.5x        ";
  // A file longer than the tail whose tail begins inside " 42%", at its
  // "2%", then blanks and `ending`.
  const auto cutInsideNumber = [](const std::string& path, const std::string& ending) {
    const std::size_t blanks = kProgressTailBytes + 1 - 2 - ending.size();
    WriteFile(path, std::string(10000, 'x') + "\r 4" + "2%" + std::string(blanks, ' ') + ending);
  };
  std::vector<OddFile> cases = UnreadableFiles("none");
  cases.insert(cases.end(), {
      {"only a partial first redraw", [](const std::string& p) { WriteFile(p, "\r  "); }, "none"},
      {"a redraw caught before its %", [&](const std::string& p) { WriteFile(p, redraw + "\r 5"); }, "42"},
      {"the closing newline", [&](const std::string& p) { WriteFile(p, redraw + "\r100%  0:10.0 of 0:10.0\n"); }, "100"},
      {"no percentage, no total", [](const std::string& p) { WriteFile(p, "\r0:04.2  37.5x  \r0:05.0"); }, "none"},
      {"over 100", [](const std::string& p) { WriteFile(p, "\r250%  0:01.0\r1234%"); }, "none"},
      {"garbage", [](const std::string& p) { WriteFile(p, std::string("\x01\xff%%\0 7 %\r-3%", 13)); }, "none"},
      {"tail cut inside a number, nothing whole after it",
       [&](const std::string& p) { cutInsideNumber(p, ""); }, "none"},
      {"tail cut inside a number, a whole redraw after it",
       [&](const std::string& p) { cutInsideNumber(p, "\r 43%  "); }, "43"},
      // A sparse gigabyte: only its end may be read.
      {"huge, its last redraw at the end",
       [&](const std::string& p) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         const std::string end = "\r 63%  0:06.3 of 0:10.0        ";
         ::pwrite(fd, end.data(), end.size(), off_t{1} << 30);
         ::close(fd);
       },
       "63"},
  });
  ExpectEachReadsAs(cases, "stdout.tmp",
                    [](const std::string& dir) { return shown(ReadEncoderPercent(dir + "stdout.tmp")); });
}

}  // namespace
}  // namespace tonvik
