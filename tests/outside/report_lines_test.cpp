/*
 * Checks how a program's report is cut into lines and how its last two lines decide whether the
 * program did its work. The encoder's and the grabber's verdicts both take the same pair, prev and
 * last, which comes either from a string or from the end of a file. So the rules for line ends
 * tested first also settle which line the verdicts see as prev.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "outside/encoder_interface.h"
#include "outside/report_lines.h"
#include "tests/child_run.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

TEST(ReportLines, LinesAsTheOldTextFilesReadThem) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR, LF and CR LF each end one line, so "a\nb\rc\r\n" is three lines. A line end closes its
  // line and opens no further one, yet "a\r\n\r\n" does have an empty second line. Of 300
  // characters the first 255 stay; the other 45 are dropped, not moved to the next line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {std::string(300, 'x') + "\nshort", {std::string(255, 'x'), "short"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportLines(c.text), c.lines) << c.text;
}

TEST(ReportLines, EncoderSucceedsOnlyWithTheBannerSecondToLast) {
  const std::string banner = kEncoderBanner;
  // The banner must be prev, letter for letter, and last may hold anything. One line end after the
  // banner leaves it as last, and three push it out of the pair, so both count as failure.
  const std::pair<std::string, bool> cases[] = {
      {banner + "\r\n\r\n", true},
      {"progress\n" + banner + "\n\n", true},
      {banner + "\nanything\n", true},
      {banner + "\n", false},
      {banner, false},
      {"Thank you for using Layer3, bye!\n\n", false},
      {"Thank you for using layer3, bye! \n\n", false},
      {" Thank you for using layer3, bye!\n\n", false},
      {banner + "\n\n\n", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(EncoderSucceeded(LastTwoLinesOf(text)), ok) << text;
}

TEST(ReportLines, GrabberErrorIsAnythingInTheLastTwoLines) {
  // A single blank counts as text. Trouble followed by three line ends lies third from the end and
  // is not seen.
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"\n\n", false},
      {"early trouble\n\n\n", false},
      {"no disc\n", true},
      {"no disc", true},
      {"no disc\n\n", true},
      {" \n", true},
      {"\n \n", true},
  };
  for (const auto& [text, failed] : cases) EXPECT_EQ(LeechReportedError(LastTwoLinesOf(text)), failed) << text;
  // With one line only, it is last and prev stays empty.
  const LastTwoLines single = LastTwoLinesOf("only line\n");
  EXPECT_EQ(single.prev, "");
  EXPECT_EQ(single.last, "only line");
}

TEST(ReportLines, LastTwoLinesOfAFile) {
  const std::string banner = kEncoderBanner;
  // Longer than the tail by 1000 bytes, so in the last case the tail begins inside the x line and
  // "early" lies outside it; prev is still 255 x's.
  const std::string moreThanTheTail(kReportTailBytes + 1000, 'x');
  struct Case {
    std::string text;
    std::string prev;
    std::string last;
  };
  const Case cases[] = {
      {"", "", ""},
      {"only\r\n", "", "only"},
      {"a\r\nb\r\nc\r\n", "b", "c"},
      {banner + "\r\n\r\n", banner, ""},
      {"progress\n" + banner, "progress", banner},
      {"a\rb\nc", "b", "c"},
      {std::string(300, 'p') + "\r\n" + std::string(300, 'l'), std::string(255, 'p'), std::string(255, 'l')},
      {moreThanTheTail + "\n" + banner + "\r\n\r\n", banner, ""},
      {"early\n" + moreThanTheTail + "\n\n", std::string(255, 'x'), ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::WriteFile(dir.path() + "stderr.tmp", c.text);
    const auto two = ReadLastTwoLines(dir.path() + "stderr.tmp");
    ASSERT_TRUE(two) << c.text.substr(0, 40);
    EXPECT_EQ(two->prev, c.prev) << c.text.substr(0, 40);
    EXPECT_EQ(two->last, c.last) << c.text.substr(0, 40);
  }
}

// Only a regular file is read, and only its end: a named pipe reads as
// "cannot be read" at once instead of waiting for a writer, and a file of
// gigabytes is read in a child whose memory is capped far below its size.
TEST(ReportLines, LastTwoLinesNeverBlockNorFillMemory) {
  test::TempDir dir;
  const std::string missing = dir.path() + "missing.tmp";
  const std::string fifo = dir.path() + "fifo.tmp";
  const std::string huge = dir.path() + "huge.tmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  test::WriteFile(huge, "start\n");
  // Grows the file to 4 GiB without writing the bytes between; the shift is done in uintmax_t
  // because it would overflow an int.
  std::filesystem::resize_file(huge, std::uintmax_t{4} << 30);
  {
    // Append mode keeps the 4 GiB and writes after them. The leading "\n" ends the long run of
    // zero bytes, so the banner stands on a line of its own.
    std::FILE* out = std::fopen(huge.c_str(), "a");
    ASSERT_NE(out, nullptr);
    std::fputs(("\n" + std::string(kEncoderBanner) + "\r\nend\r\n").c_str(), out);
    std::fclose(out);
  }

  const std::pair<std::string, std::string> cases[] = {
      {missing, "unreadable"},
      {fifo, "unreadable"},
      {"/dev/zero", "unreadable"},
      {dir.path(), "unreadable"},
      {huge, std::string(kEncoderBanner) + "|end"},
  };
  for (const auto& [path, expected] : cases) {
    // path by an init-capture: clang 14 cannot capture a structured binding.
    const auto run = test::RunInChild(
        [&path = path] {
          const auto two = ReadLastTwoLines(path);
          return two ? two->prev + "|" + two->last : std::string("unreadable");
        },
        {.extraMemory = 256u << 20});
    EXPECT_TRUE(run.finished) << path << ": " << run.text;
    EXPECT_EQ(run.text, expected) << path;
  }
}

}  // namespace
}  // namespace tonvik
