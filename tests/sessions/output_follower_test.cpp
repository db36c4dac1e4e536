// The output follower over the things a job slot's progress copy goes
// through: appended in pieces, truncated and rewritten by the slot's next
// job, replaced by a rename, missing for a while, read in bounded parts,
// and a FIFO or a directory in its place, which give nothing and never
// block.
#include "sessions/output_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "tests/child_run.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Truncates the very file (same inode) and writes it anew, as the slot's
// next job does.
void rewrite(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void renameOnto(const std::string& path, const std::string& text) {
  WriteFile(path + ".new", text);
  fs::rename(path + ".new", path);
}

struct Step {
  std::function<void(const std::string& path)> change;
  std::string expected;
  bool restarted = false;
  std::size_t maxBytes = 1 << 20;
};

struct FollowCase {
  const char* name;
  std::vector<Step> steps;
};

const auto kNothing = [](const std::string&) {};

const FollowCase kCases[] = {
    {"AppendedInPieces",
     {{[](auto& p) { AppendFile(p, "first "); }, "first "},
      {[](auto& p) { AppendFile(p, "second\r 50%"); }, "second\r 50%"},
      {kNothing, ""},
      {[](auto& p) { AppendFile(p, "\r100%\n"); }, "\r100%\n"}}},
    {"TruncatedAndRewrittenShorter",
     {{[](auto& p) { AppendFile(p, "job one, a long first line\n"); }, "job one, a long first line\n"},
      {[](auto& p) { rewrite(p, "job two\n"); }, "job two\n", true},
      {[](auto& p) { AppendFile(p, "more"); }, "more"}}},
    {"TruncatedAndRewrittenLongerBetweenTwoReads",
     {{[](auto& p) { AppendFile(p, "job one\n"); }, "job one\n"},
      {[](auto& p) { rewrite(p, "job two prints more than one did\n"); },
       "job two prints more than one did\n", true}}},
    {"TruncatedToNothing",
     {{[](auto& p) { AppendFile(p, "job one\n"); }, "job one\n"},
      {[](auto& p) { rewrite(p, ""); }, "", true},
      {[](auto& p) { AppendFile(p, "job two\n"); }, "job two\n"}}},
    {"ReplacedByRename",
     {{[](auto& p) { AppendFile(p, "old file\n"); }, "old file\n"},
      {[](auto& p) { renameOnto(p, "new file, written elsewhere\n"); }, "new file, written elsewhere\n", true},
      {[](auto& p) { AppendFile(p, "and grown"); }, "and grown"}}},
    {"MissingThenCreated",
     {{kNothing, ""},
      {kNothing, ""},
      {[](auto& p) { AppendFile(p, "at last\n"); }, "at last\n"}}},
    {"RemovedThenCreatedAgain",
     {{[](auto& p) { AppendFile(p, "before\n"); }, "before\n"},
      {[](auto& p) { fs::remove(p); }, ""},
      {[](auto& p) { AppendFile(p, "after\n"); }, "after\n", true}}},
    {"MoreThanMaxBytesAtOnce",
     {{[](auto& p) { AppendFile(p, "0123456789"); }, "0123", false, 4},
      {kNothing, "4567", false, 4},
      {kNothing, "89", false, 4},
      {kNothing, "", false, 4},
      {[](auto& p) { AppendFile(p, "ab"); }, "ab", false, 4}}},
    {"ADirectoryGivesNothingUntilAFileTakesItsPlace",
     {{[](auto& p) { fs::create_directory(p); }, ""},
      {[](auto& p) {
         fs::remove(p);
         AppendFile(p, "a file now");
       },
       "a file now"}}},
};

void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class FollowerCase : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowerCase, HandsOverWhatTheFileGained) {
  TempDir dir;
  const std::string path = dir.path() + "stdout.tmp";
  OutputFollower follower(path);
  int stepNumber = 0;
  for (const Step& step : GetParam().steps) {
    ++stepNumber;
    step.change(path);
    EXPECT_EQ(follower.readNew(step.maxBytes), step.expected) << "step " << stepNumber;
    EXPECT_EQ(follower.restarted(), step.restarted) << "step " << stepNumber;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FollowerCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO with a writer holding it open and bytes in it: a follower that
// opened it would read them, or block without O_NONBLOCK. The reads run in
// a child, so a blocking one fails the test instead of hanging it.
TEST(OutputFollower, AFifoGivesNothingAndNeverBlocks) {
  TempDir dir;
  const std::string path = dir.path() + "stdout.tmp";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const ChildRun run = RunInChild([&] {
    UniqueFd writer(::open(path.c_str(), O_RDWR | O_NONBLOCK));
    if (!writer || ::write(writer.get(), "in the pipe", 11) != 11) return std::string("no writer");
    OutputFollower follower(path);
    std::string seen = "[" + follower.readNew() + "]";
    seen += follower.readNew();
    // What stays in the pipe shows that nothing was taken out of it.
    char left[32] = {};
    const ssize_t n = ::read(writer.get(), left, sizeof left);
    return seen + "|" + std::string(left, n > 0 ? static_cast<std::size_t>(n) : 0);
  });
  ASSERT_TRUE(run.finished) << run.text;
  EXPECT_EQ(run.text, "[]|in the pipe");
}

}  // namespace
}  // namespace tonvik
