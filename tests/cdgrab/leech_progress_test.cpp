// The grabber's progress read back from LeechOut.tmp: what the real leech
// writes while it grabs a track of a generated disc image, cut at every
// line as the window may catch it, the lines one by one, and odd files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cdgrab/leech_progress.h"
#include "disc_images.h"
#include "tests/odd_files.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

// Turns a missing value into "none", so that the tables below can hold plain strings for both
// outcomes.
std::string shown(const std::optional<LeechProgress>& progress) {
  if (!progress) return "none";
  return "track " + std::to_string(progress->track) + " at " + std::to_string(progress->percent);
}

TEST(LeechProgress, RealGrabCutAtEveryLine) {
  TempDir dir;
  const fixtures::ImageSpec image = fixtures::tonesImage();
  fixtures::writeImage(image, dir.path());
  // Runs through the shell, hence the quotes around each path. The redirections put the output
  // where ReadLeechProgress looks for it, in the same directory.
  const std::string command = std::string("'") + LEECH_BINARY + "' '" + dir.path() + image.name + ".cue' t 3 '" +
                              dir.path() + "Track' >'" + dir.path() + "LeechOut.tmp' 2>'" + dir.path() + "LeechErr.tmp'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.path() + "LeechErr.tmp");

  EXPECT_EQ(shown(ReadLeechProgress(dir.path())), "track 3 at 100");
  const std::string out = ReadFile(dir.path() + "LeechOut.tmp");
  int last = -1;
  int partWay = 0;
  // The first cut is the empty text, then each one ends just before a line end, so the newest line
  // is whole but not yet terminated. The percentage may stand still from cut to cut but never
  // fall; starting last at -1 lets 0 pass.
  for (std::size_t end = 0; end != std::string::npos; end = out.find('\n', end + 1)) {
    const auto progress = LastLeechProgress(std::string_view(out).substr(0, end));
    if (!progress) continue;
    EXPECT_EQ(progress->track, 3) << out;
    EXPECT_GE(progress->percent, last) << out;
    if (progress->percent > 0 && progress->percent < 100) ++partWay;
    last = progress->percent;
  }
  EXPECT_EQ(last, 100);
  EXPECT_GT(partWay, 0) << "no line between 0 and 100 %: " << out;
}

TEST(LeechProgress, TheLastProgressLineCounts) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The opening line counts as 0 and the done line as 100. A line caught half written, such as
  // "track 12:  4", is passed over and the one before it gives 35. A percentage of 150, track 0, a
  // track that is no number and a missing colon are all refused.
  const Case cases[] = {
      {"Grabbing track 3: sectors 375 to 674 (00:04.00) into /tmp/Track_03.wav\n", "track 3 at 0"},
      {"Grabbing track 3: sectors 375 to 674\ntrack 3:  40%  sector 120 of 300\n", "track 3 at 40"},
      {"track 3:  95%  sector 285 of 300\ntrack 3: done, 0 read errors, 0 corrections\n", "track 3 at 100"},
      {"track 12:  35%  sector 1 of 3\ntrack 12:  4", "track 12 at 35"},
      {"track 3:  35%  sector 1 of 3\ntrack 3: do", "track 3 at 35"},
      {"track 3:  35%  sector 1 of 3\nleech: note: a library message\n", "track 3 at 35"},
      {"track 3: 150%\ntrack 0:  20%\ntrack x:  20%\ntrack 3  20%\n", "none"},
      {"Disc: 3 tracks (3 audio, 0 data), tracks 1 to 3\n    1  00:02.00        0  00:03.00      225  audio\n", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(LastLeechProgress(c.text)), c.expected) << c.text;
}

TEST(LeechProgress, OddFilesGiveNothing) {
  std::vector<OddFile> cases = UnreadableFiles("none");
  // The garbage text begins with a zero byte, so its length of 15 is given; without it the string
  // would end up empty.
  cases.insert(cases.end(), {
      {"garbage", [](const std::string& p) { WriteFile(p, std::string("\0\xfftrack \x01: 9%\r\n", 15)); }, "none"},
      {"a long log, its last line at the end",
       [](const std::string& p) {
         std::string log;
         while (log.size() < (1u << 20)) log += "track 7:  10%  sector 1 of 9\n";
         // More than 1 MiB of track 7 comes first, so a reader that stopped at the head of the
         // file would answer 10 and not 55.
         WriteFile(p, log + "track 8:  55%  sector 5 of 9\n");
       },
       "track 8 at 55"},
  });
  ExpectEachReadsAs(cases, "LeechOut.tmp", [](const std::string& dir) { return shown(ReadLeechProgress(dir)); });
}

}  // namespace
}  // namespace tonvik
