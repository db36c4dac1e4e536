// Each way a request can fail: a non-zero exit, a telling line in the last
// two lines of standard error (all Tonvik reads), and no track file left.
#include "leech_run.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace leechtest {
namespace {

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only characters GoogleTest accepts there, letters and digits as in the present rows.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the image directory, "%" for the output dir
  // In the table, 2 goes with a command line leech can't accept, and 1 with a well-formed request
  // that fails on the disc, the image or the output.
  int exitCode;
  const char* expected;           // must appear in the last two lines of stderr
};

// Replaces the first "@" and the first "%" of an argument; one without either passes unchanged. No
// separator is added, so both directories must end in a slash: "@tones.cue" becomes the image
// directory followed directly by "tones.cue".
std::string expand(const std::string& arg, const std::string& out) {
  std::string text = arg;
  if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, imageDir());
  if (const size_t pct = text.find('%'); pct != std::string::npos) text.replace(pct, 1, out);
  return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failure : public testing::TestWithParam<FailureCase> {
 protected:
  // Runs once, ahead of the suite's first test, and puts both files beside the generated images,
  // where the "@renamed.cue" and "@notes.txt" rows look for them.
  static void SetUpTestSuite() {
    // A cue whose FILE line names another file than libcdio would read.
    std::ofstream cue(imageDir() + "renamed.cue");
    cue << "FILE \"tones.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    std::ofstream(imageDir() + "notes.txt") << "not a disc\n";
  }
};

TEST_P(Failure, ExitsNonZeroWithATellingLineAndNoTrackFile) {
  const FailureCase& c = GetParam();
  // A new directory for each case, so whatever the listing at the end finds there comes from this
  // run.
  const std::string out = freshDir();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg, out));
  const LeechRun run = runLeech(args);

  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  const std::vector<std::string> errLines = lines(run.err);
  // Has to be an ASSERT: back() below is undefined on an empty vector.
  ASSERT_FALSE(errLines.empty()) << "nothing on standard error";
  // Lines "a", "b", "c" give "b\nc"; a single line stands alone.
  const std::string lastTwo =
      (errLines.size() > 1 ? errLines[errLines.size() - 2] + "\n" : std::string()) + errLines.back();
  EXPECT_NE(lastTwo.find(c.expected), std::string::npos)
      << "expected \"" << c.expected << "\" in the last two lines of:\n" << run.err;
  // Anything but the two captured streams counts as left behind, a ".part" file as much as a
  // finished track. Rows without "%" never name this directory to leech, so the check matters for
  // the others.
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "stdout.txt" || name == "stderr.txt") << "left behind: " << name;
  }
}

// "%missing/T" points into a subdirectory that nothing creates, hence the write error. "-w4" is
// just too small: 4 * 1024 = 4096 bytes, while two sectors of 2352 need 4704; 5 kB, 5120 bytes,
// hold them.
const FailureCase kCases[] = {
    {"NoSuchImage", {"/nonexistent/disc.cue", "toc"}, 1, "no such device or disc image: /nonexistent/disc.cue"},
    {"NoSuchDevice", {"/dev/nonexistent-sr9", "t", "1", "%T"}, 1, "no such device or disc image"},
    {"NotADiscImage", {"@notes.txt", "D"}, 1, "neither a CD drive nor a disc image"},
    {"CueNamingAnotherBin", {"@renamed.cue", "toc"}, 1, "libcdio reads the audio of a cue from renamed.bin"},
    {"TrackAboveLast", {"@tones.cue", "t", "4", "%T"}, 1, "track 4: no such track on the disc (it has tracks 1 to 3)"},
    {"TrackZero", {"@tones.cue", "t", "0", "%T"}, 2, "\"0\" is not a track number"},
    {"DataTrack", {"@mixed.cue", "t", "3", "%T"}, 1, "track 3: a data track, not audio"},
    {"UnwritablePrefixDirectory", {"@tones.cue", "t", "1", "%missing/T"}, 1, "cannot write"},
    {"UnknownOption", {"@tones.cue", "t", "1", "%T", "-a", "-x"}, 2, "unknown option \"-x\""},
    {"OptionWithoutNumber", {"@tones.cue", "t", "1", "%T", "-bfast"}, 2, "option \"-bfast\""},
    {"NegativeNumber", {"@tones.cue", "t", "1", "%T", "-d-1"}, 2, "option \"-d-1\""},
    {"BufferBelowTwoSectors", {"@tones.cue", "t", "1", "%T", "-w4"}, 2, "buffer size must be a whole number from 5"},
    {"UnknownFormat", {"@tones.cue", "t", "1", "%T", "-Fmp3"}, 2, "unknown output format"},
    {"UnknownRequest", {"@tones.cue", "x"}, 2, "unknown request \"x\""},
    {"NoPrefix", {"@tones.cue", "t", "1"}, 2, "no output prefix"},
    {"IdsOfNoSuchImage", {"/nonexistent/disc.cue", "ids"}, 1, "no such device or disc image: /nonexistent/disc.cue"},
    {"IdsOfNoDiscImage", {"@notes.txt", "ids"}, 1, "neither a CD drive nor a disc image"},
    {"IdsWithAnArgument", {"@tones.cue", "ids", "x"}, 2, "unexpected argument \"x\" after ids"},
    {"TagUnknownKey", {"@tones.cue", "t", "1", "%T", "--tag", "composer=Bach"}, 2, "unknown key \"composer\""},
    {"TagKeyInCapitals", {"@tones.cue", "t", "1", "%T", "--tag", "TITLE=x"}, 2, "unknown key \"TITLE\""},
    {"TagWithoutEquals", {"@tones.cue", "t", "1", "%T", "--tag", "title"}, 2, "no \"=\" between the key and the value"},
    {"TagWithoutValue", {"@tones.cue", "t", "1", "%T", "-a", "--tag"}, 2, "--tag: no KEY=VALUE given after it"},
    {"TagInsideAnOptionString", {"@tones.cue", "t", "1", "%T", " -a --tag title=x"}, 2, "arguments of their own"},
    {"TagBeforeThePrefix", {"@tones.cue", "t", "1", "--tag", "title=x"}, 2, "unknown option \"title=x\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Failure, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leechtest
