// A grab's standard output is its log, libcdio's and cdio-paranoia's notes
// among it. Paranoia reads past the lead-out several times for one track,
// and libcdio notes each time; the log says it once.
#include "leech_run.h"

#include <gtest/gtest.h>

#include <map>

namespace leechtest {
namespace {

TEST(GrabLog, TellsEachLibraryNoteOnce) {
  for (const char* image : {"tones.cue", "tones.toc", "mixed.cue"}) {
    const std::string out = freshDir();
    const LeechRun run = runLeech({imageDir() + image, "t", "1", out + "T"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, int> seen;
    for (const std::string& line : lines(run.out))
      if (line.rfind("library: ", 0) == 0) ++seen[line];
    ASSERT_FALSE(seen.empty()) << "no library notes in\n" << run.out;
    for (const auto& [line, count] : seen) EXPECT_EQ(count, 1) << image << ": " << line;
  }
}

}  // namespace
}  // namespace leechtest
