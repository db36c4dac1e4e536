#include <gtest/gtest.h>

#include "outside/encoder_interface.h"
#include "outside/report_lines.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

TEST(ReportLines, LinesAsTheOldTextFilesReadThem) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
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
  for (const auto& [text, ok] : cases) EXPECT_EQ(EncoderSucceeded(LastTwoOf(ReportLines(text))), ok) << text;
}

TEST(ReportLines, GrabberErrorIsAnythingInTheLastTwoLines) {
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
  for (const auto& [text, failed] : cases) EXPECT_EQ(LeechReportedError(LastTwoOf(ReportLines(text))), failed) << text;
  const LastTwoLines single = LastTwoOf(ReportLines("only line\n"));
  EXPECT_EQ(single.prev, "");
  EXPECT_EQ(single.last, "only line");
}

TEST(ReportLines, ReadingAFile) {
  test::TempDir dir;
  EXPECT_EQ(ReadReportFile(dir.path() + "stderr.tmp"), std::nullopt);
  test::WriteFile(dir.path() + "stderr.tmp", "x\r\ny\r\n");
  EXPECT_EQ(ReadReportFile(dir.path() + "stderr.tmp"), (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace tonvik
