// The console screen against what a terminal shows: each rule on a short
// input, the scrollback's bound, when the version moves, and the real
// l3enc's output fed whole, byte by byte and in random chunks alike.
#include "sessions/console_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

// Stands for one undecodable unit in the expected texts; the number of copies in a row shows how
// the decoder groups bad bytes.
const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// One feed into a fresh screen. The expected text joins the lines with LF and ends with the cursor
// line, so a trailing "\n" in it means that the cursor stands on an empty line.
struct ScreenCase {
  const char* rule;
  std::string bytes;
  std::string shown;
};

// Some literals are split because a hex escape takes every hex digit after it: "\x07b" would be
// the single byte 0x7b. Example for TAB over text: CR goes to column 0, TAB to column 8, X
// replaces the "i" there and the "j" stays, giving "abcdefghXj". For bad UTF-8, a valid beginning
// cut short gives one U+FFFD, as E6 97 before LF, while bytes that can't begin or continue a
// character give one each: F4 90 80 80 gives four, because 90 may not follow F4.
const ScreenCase kCases[] = {
    {"LF starts a new line", "one\ntwo", "one\ntwo"},
    {"a line end leaves an empty cursor line", "one\n", "one\n"},
    {"CR overwrites from the start, the rest stays", "hello\rHE", "HEllo"},
    {"a redraw replaces the line", "  5%\r 50%\r100%\n", "100%\n"},
    {"CR LF is one line end", "a\r\nb\r\n", "a\nb\n"},
    {"BS moves back one character", "abc\b\bX", "aXc"},
    {"BS stops at the start of the line", "\b\bab\b\b\bc", "cb"},
    {"TAB goes to the next multiple of 8", "a\tb", "a       b"},
    {"TAB from a multiple of 8 goes a whole stop", "12345678\tx", "12345678        x"},
    {"TAB over text moves without erasing", "abcdefghij\r\tX", "abcdefghXj"},
    {"TAB at the end adds nothing until a character follows", "ab\t\ncd", "ab\ncd"},
    {"other C0 controls and DEL are dropped", "a\x07" "b\x01\x0c" "c\x7f" "d", "abcd"},
    {"CSI sequences are dropped", "\x1b[1;32mgreen\x1b[0m \x1b[2K!", "green !"},
    {"ESC and one character is dropped", "\x1b" "7x\x1b" "8y\x1b" "c", "xy"},
    {"ESC with an intermediate is dropped", "\x1b(Bz", "z"},
    {"OSC strings end at BEL or ST", "\x1b]0;title\x07t\x1b]2;x\x1b\\u", "tu"},
    {"a control inside CSI is carried out", "ab\x1b[\r1mX", "Xb"},
    {"CAN ends a sequence", "\x1b[12\x18x", "x"},
    {"overwriting counts UTF-8 characters", "Grüße\rGR", "GRüße"},
    {"BS steps over a whole character", "ü\bx", "x"},
    {"wide scripts are characters too", "日本語\rx", "x本語"},
    {"an invalid byte is U+FFFD", "a\xff" "b", "a" + kBad + "b"},
    {"a cut sequence is U+FFFD and the next byte stands", "\xc3(", kBad + "("},
    {"an overlong form is U+FFFD per byte", "\xc0\xaf", kBad + kBad},
    {"an overlong three-byte form", "\xe0\x80\x80", kBad + kBad + kBad},
    {"a surrogate is not a character", "\xed\xa0\x80", kBad + kBad + kBad},
    {"nothing past U+10FFFF", "\xf4\x90\x80\x80", kBad + kBad + kBad + kBad},
    {"a cut sequence before a control", "\xe6\x97\n", kBad + "\n"},
    {"C1 controls written in UTF-8 are dropped", "a\xc2\x9b" "b", "ab"},
    {"a four-byte character", "\xf0\x9f\x8e\xb5!", "\xf0\x9f\x8e\xb5!"},
};

// GoogleTest finds this through the argument's namespace and prints the rule for a failing
// parameter instead of the struct's raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.rule; }

class ScreenRule : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenRule, ShowsWhatATerminalShows) {
  ConsoleScreen screen;
  screen.feed(GetParam().bytes);
  EXPECT_EQ(screen.text(), GetParam().shown) << GetParam().rule;
}

// No name generator is given, so the tests are numbered by their place in the table; the rules
// hold blanks and punctuation, which test names may not.
INSTANTIATE_TEST_SUITE_P(Rules, ScreenRule, ::testing::ValuesIn(kCases));

TEST(ConsoleScreen, KeepsOnlyTheLastLinesAndTheCursorLineIsLast) {
  ConsoleScreen screen;  // 1000 lines by default
  std::string bytes;
  for (int i = 1; i <= 5000; ++i) bytes += "line " + std::to_string(i) + "\n";
  screen.feed(bytes + "tail");
  // An assertion that ends the test, because the indexing below would run outside a shorter list.
  ASSERT_EQ(screen.lines().size(), 1000u);
  EXPECT_EQ(screen.lines().front(), "line 4002");
  EXPECT_EQ(screen.lines()[998], "line 5000");
  EXPECT_EQ(screen.lines().back(), "tail");

  // The final LF opens an empty fifth line, and that line counts towards the bound: of "1", "2",
  // "3", "4" and "" the last three stay.
  ConsoleScreen small(3);
  small.feed("1\n2\n3\n4\n");
  EXPECT_EQ(small.text(), "3\n4\n");
}

TEST(ConsoleScreen, VersionMovesWithTheShownTextOnly) {
  ConsoleScreen screen;
  auto version = screen.version();
  // Each call also takes the current version as the new baseline, so it answers for what happened
  // since the previous call. Calling it twice after one feed would give false the second time.
  const auto moved = [&] {
    const bool did = screen.version() != version;
    version = screen.version();
    return did;
  };
  screen.feed("abc");
  EXPECT_TRUE(moved());
  // CR goes to column 0, BS has nowhere to go, TAB moves to column 8, past the end of "abc", and
  // the colour reset and BEL are dropped. The version would move here if TAB stored its padding at
  // once.
  screen.feed("\r\b\t\x1b[0m\x07");
  EXPECT_FALSE(moved()) << "only the cursor moved";
  screen.feed("\rabc");
  EXPECT_FALSE(moved()) << "a redraw of the same text";
  (void)screen.text();
  EXPECT_FALSE(moved()) << "reading";
  screen.feed("\rabd");
  EXPECT_TRUE(moved());
  screen.feed("\n");
  EXPECT_TRUE(moved());
  // The euro sign is E2 82 AC. The first two bytes have to wait inside the screen, neither shown
  // nor replaced by U+FFFD, until the third completes the character.
  screen.feed("\xe2\x82");
  EXPECT_FALSE(moved()) << "half a character shows nothing yet";
  screen.feed("\xac");
  EXPECT_TRUE(moved());
  EXPECT_EQ(screen.text(), "abd\n€");
  screen.clear();
  EXPECT_TRUE(moved());
  EXPECT_EQ(screen.text(), "");
  // An empty screen still has its cursor line, so the list of lines is not empty even after a
  // clear.
  ASSERT_EQ(screen.lines().size(), 1u);
}

// Clearing must reset the parser and the decoder as well as the text. If the open CSI survived,
// "1m" would finish it as "\x1b[31m" and only "new" would show; if the lone C3 survived, a U+FFFD
// would come before the "x".
TEST(ConsoleScreen, ClearForgetsASequenceCutAtTheOldStreamsEnd) {
  ConsoleScreen screen;
  screen.feed("old\x1b[3");
  screen.clear();
  screen.feed("1mnew");
  EXPECT_EQ(screen.text(), "1mnew");
  screen.clear();
  screen.feed("\xc3");
  screen.clear();
  screen.feed("x");
  EXPECT_EQ(screen.text(), "x");
}

// What l3enc really prints of a WAV whose name is not ASCII (its first
// lines), with its percentage redraws, and then every kind of sequence a
// chunk may cut.
std::string recordedOutput() {
  TempDir dir;
  const std::string input = dir.path() + "sång ♪.wav";
  writeWav(input, tone(44100, 2, 60.0), 2, 44100);
  const RunResult run = runL3enc({input, dir.path() + "out.mp3", "-wav", "-br", "128000"}, dir.path());
  // The function returns a value, so a fatal assertion can't be used here; a failed run is
  // recorded and the caller goes on with whatever was printed.
  EXPECT_TRUE(run.exited && run.exitCode == 0) << run.err;
  return run.out + "tail\r\n\x1b[1;31mred\x1b[0m\x1b]0;t\x1b\\ü\b\tx\xe6\x97\xa5\xff\xc3\r\n"
                   "\x1b(B\x1b" "7done\x1b]2;x\x07\r\n";
}

TEST(ConsoleScreen, AFeedSplitAnywhereShowsWhatOneFeedShows) {
  const std::string bytes = recordedOutput();
  // The recording must hold the redraws this is about.
  ASSERT_GE(std::count(bytes.begin(), bytes.end(), '\r'), 4) << bytes;
  ASSERT_NE(bytes.find("100%"), std::string::npos) << bytes;

  ConsoleScreen whole;
  whole.feed(bytes);
  const std::string shown = whole.text();
  EXPECT_NE(shown.find("sång ♪.wav"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\r'), std::string::npos);
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  // One percentage line, redrawn in place to its end.
  std::size_t percentLines = 0;
  // Each line holding a percent sign adds one. If CR were taken for a line end, every redraw would
  // leave its own line and the count would exceed one.
  for (const std::string& line : whole.lines()) percentLines += line.find('%') != std::string::npos;
  EXPECT_EQ(percentLines, 1u) << shown;
  EXPECT_NE(shown.find("100%"), std::string::npos) << shown;

  ConsoleScreen byteByByte;
  for (char byte : bytes) byteByByte.feed(std::string_view(&byte, 1));
  EXPECT_EQ(byteByByte.lines(), whole.lines());
  // Equal versions mean that the number depends on the changes shown and not on the number of feed
  // calls.
  EXPECT_EQ(byteByByte.version(), whole.version());

  // Each seed fixes one series of chunk lengths, so the seed in a failure message is enough to
  // repeat that split with the same standard library.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    // Zero is included on purpose: an empty feed must change nothing. The loop still ends, since
    // later draws move it on.
    std::uniform_int_distribution<std::size_t> length(0, 12);
    ConsoleScreen chunked;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min(length(random), bytes.size() - at);
      chunked.feed(std::string_view(bytes).substr(at, n));
      at += n;
      (void)chunked.lines();  // reading between feeds changes nothing
    }
    EXPECT_EQ(chunked.text(), shown) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tonvik
