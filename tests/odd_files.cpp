/*
 * Makes each odd file in turn and compares what the reader gives for it with the case's text; the
 * checks are EXPECTs, so one failed case does not keep the later ones from running.
 */
#include "tests/odd_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/child_run.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

std::vector<OddFile> UnreadableFiles(const std::string& nothing) {
  return {
      {"missing", [](const std::string&) {}, nothing},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }, nothing},
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, nothing},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, nothing},
  };
}

void ExpectEachReadsAs(const std::vector<OddFile>& cases, const std::string& path,
                       const std::function<std::string(const std::string& directory)>& read) {
  for (const OddFile& c : cases) {
    TempDir dir;
    c.make(dir.path() + path);
    // The file is already in place when the child starts, and 64u << 20 lets the reader take 64
    // MiB more.
    const ChildRun run = RunInChild([&] { return read(dir.path()); }, {.extraMemory = 64u << 20});
    EXPECT_TRUE(run.finished) << c.what << ": " << run.text;
    EXPECT_EQ(run.text, c.expected) << c.what;
  }
}

}  // namespace tonvik::test
