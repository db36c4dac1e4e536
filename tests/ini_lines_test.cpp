/*
 * Runs tables of literal text through ParseIniNumber, IniLineReader and IniLineWriter to pin the
 * line format in both directions. The number tests fix which spellings count and what a field too
 * narrow for the value receives; the line tests fix where a line ends. No state is shared between
 * tests, and each reader starts at the top of its own text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "settings/ini_lines.h"

namespace tonvik {
namespace {

TEST(IniLines, NumberLineRules) {
  struct Case {
    const char* line;
    std::optional<std::int64_t> expected;
  };
  // A blank line counts as 0, while text that is no number, or too large for 64 bits, gives
  // nullopt.
  const Case cases[] = {
      {"", 0},          {"   ", 0},         {"7", 7},          {" 7 ", 7},
      {"\t7\t", 7},     {"-3", -3},         {"+5", 5},         {"$1A", 26},
      {"$1a", 26},      {" $ff ", 255},     {"007", 7},        {"7x", std::nullopt},
      {"x7", std::nullopt}, {"$", std::nullopt}, {"-", std::nullopt}, {"--3", std::nullopt},
      {"- 3", std::nullopt}, {"7 8", std::nullopt}, {"-$1A", std::nullopt}, {"$G", std::nullopt},
      {"0x1A", std::nullopt}, {"1.5", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIniNumber(c.line), c.expected) << '"' << c.line << '"';
}

TEST(IniLines, NumberThatDoesNotFitItsFieldReadsAsZero) {
  struct Case {
    const char* line;
    std::int16_t as16;
    std::int32_t as32;
  };
  // A value out of range becomes 0 and is neither clamped nor wrapped: 70000 cut to 16 bits would
  // be 4464.
  const Case cases[] = {
      {"32767", 32767, 32767},   {"-32768", -32768, -32768}, {"32768", 0, 32768},
      {"70000", 0, 70000},       {"-32769", 0, -32769},      {"$FFFF", 0, 65535},
      {"2147483648", 0, 0},      {"-2147483648", 0, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    IniLineReader in16(c.line);
    EXPECT_EQ(in16.numberLine<std::int16_t>(), c.as16) << c.line;
    // A second reader, so that both widths read the same first line.
    IniLineReader in32(c.line);
    EXPECT_EQ(in32.numberLine<std::int32_t>(), c.as32) << c.line;
  }
}

TEST(IniLines, LinesEndAtCrLfLfOrCrAndRunOutAsEmpty) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Reading past the end gives "". In "x\r\r\n" the lone CR ends "x" and the CR LF ends an empty
  // line.
  const Case cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b", "", ""}},
      {"lf", "a\nb\n", {"a", "b", ""}},
      {"cr", "a\rb\r", {"a", "b", ""}},
      {"no final end", "a\r\nb", {"a", "b", ""}},
      {"empty lines kept", "\r\n\nx\r\r\n", {"", "", "x", "", ""}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"blanks kept", "  a b  \r\n", {"  a b  ", ""}},
      {"empty file", "", {"", ""}},
  };
  for (const Case& c : cases) {
    IniLineReader in(c.text);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(in.nextLine(), c.lines[i]) << c.name << " line " << i + 1;
  }
}

TEST(IniLines, WriterEndsEveryLineWithCrLfAndFlagsLineBreaks) {
  IniLineWriter out;
  out.textLine("a b");
  out.numberLine(-12);
  EXPECT_EQ(out.text(), "a b\r\n-12\r\n");
  EXPECT_EQ(out.firstUnstorableLine(), 0);
  out.textLine("x\ny");
  out.textLine("z\r");
  EXPECT_EQ(out.firstUnstorableLine(), 3);
}

}  // namespace
}  // namespace tonvik
