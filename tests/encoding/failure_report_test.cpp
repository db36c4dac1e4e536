// The failed job's report box: the encoder's own last lines stay in view
// when the run puts a line of its own above them, however long the paths.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "encoding/failure_report.h"
#include "tests/encoding/encoding_run_fixture.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

std::string laidOut(const std::string& added, const std::string& command, const std::string& prev,
                    const std::string& last) {
  return added + "Command Line:\n\r" + command + "\n\rEncoder reports:\n\r" + prev + "\n\r" + last;
}

TEST(FailureReport, TheEncodersLinesStayInViewUnderALineOfTheRunsOwn) {
  const std::string longDir = "/home/ann/" + std::string(150, 'd') + "/";
  const std::string input = "/home/ann/in.wav";
  const std::string command = "/C l3enc " + input + " " + longDir + "in.mp3 -wav -br 128000 2>/tmp/stderr.tmp";
  const std::string stopped = "Encoder stopped by signal 9 (Killed)!\n\r";
  struct Case {
    const char* name;
    std::string added, command, prev, last;
    std::string expected;  // empty: the encoder's lines end the text, under 255 bytes
  };
  const Case cases[] = {
      // The box as it always was: the first 255 characters, whatever is cut.
      {"no line of its own, a long command", "", command, "l3enc: cannot read", "",
       laidOut("", command, "l3enc: cannot read", "").substr(0, 255)},
      {"a line of its own, all short", stopped, "/C l3enc a.wav a.mp3 -br 128000", "l3enc: cannot read", "",
       laidOut(stopped, "/C l3enc a.wav a.mp3 -br 128000", "l3enc: cannot read", "")},
      {"a line of its own, a long command", stopped, command, "l3enc: cannot read", "", ""},
      {"a line of its own, a long command and long report lines", stopped, command, std::string(80, 'p'),
       std::string(60, 'q'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = FailureReportText(c.added, c.command, input, c.prev, c.last);
    EXPECT_LE(text.size(), 255u);
    if (!c.expected.empty()) {
      EXPECT_EQ(text, c.expected);
      continue;
    }
    EXPECT_EQ(text.rfind(c.added + "Command Line:\n\r/C l3enc /home/ann", 0), 0u) << text;
    const std::string tail = "\n\rEncoder reports:\n\r" + c.prev + "\n\r" + c.last;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_NE(text.find("..."), std::string::npos) << "the command line gives way";
    EXPECT_NE(text.find("/C l3enc " + input + "..."), std::string::npos) << "the input stays named: " << text;
  }
}

TEST(FailureReport, ShorteningNeverCutsACharacter) {
  const std::string text = "/m\xc3\xa9/" + std::string(20, 'x') + "\xe2\x99\xab" + std::string(20, 'y') + "/\xc3\xa9.mp3";
  for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
    const std::string shortened = ShortenInTheMiddle(text, limit);
    EXPECT_LE(shortened.size(), limit);
    if (limit >= text.size()) {
      EXPECT_EQ(shortened, text);
    }
    // Valid UTF-8 around the ellipsis: no continuation byte after it, no
    // lead byte left alone before it.
    const std::size_t dots = shortened.find("...");
    if (dots == std::string::npos) continue;
    if (dots + 3 < shortened.size()) {
      EXPECT_NE(static_cast<unsigned char>(shortened[dots + 3]) & 0xC0, 0x80) << limit;
    }
    if (dots > 0) {
      EXPECT_NE(static_cast<unsigned char>(shortened[dots - 1]) & 0xC0, 0xC0) << limit;
    }
  }
}

// Through the run: a job killed with the MP3 directory deep down still
// shows what the encoder last said.
TEST_F(EncodingRunTest, AKilledJobsReportKeepsTheEncodersLastLinesWithLongPaths) {
  const std::string deep = dir.path() + std::string(120, 'm') + "/";
  fs::create_directory(deep);
  settings.EnvSet.OutPath = deep;
  settings.EnvSet.DeriveOutPathSlashed();
  addInput(std::string(60, 'i') + ".wav");
  run();
  sessions.killLast(SIGKILL, "l3enc: encoding\nl3enc: frame 1200\n");
  tick();
  ASSERT_EQ(messages.texts().size(), 1u);
  const std::string text = messages.texts()[0];
  EXPECT_EQ(text.rfind("Encoder stopped by signal 9", 0), 0u) << text;
  const std::string tail = "Encoder reports:\n\rl3enc: encoding\n\rl3enc: frame 1200";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

}  // namespace
}  // namespace tonvik
