/*
 * Checks which file a program name leads to, and which errno comes back when there is none to run.
 * The test lays out a program directory and two search directories in a temporary place, with
 * runnable and non-runnable copies spread over them. A table of names is then looked up against
 * that one layout.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "sessions/program_lookup.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

void makeProgram(const std::string& path, bool executable) {
  WriteFile(path, "#!/bin/sh\n");
  fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProgramLookup, BareNamesBesideTonvikFirstThenAlongPath) {
  TempDir dir;
  const std::string exeDir = dir.path() + "bin/", first = dir.path() + "first", second = dir.path() + "second";
  for (const auto& d : {exeDir, first, second}) fs::create_directory(d);
  makeProgram(exeDir + "l3enc", true);
  makeProgram(first + "/l3enc", true);
  makeProgram(first + "/locked", false);
  makeProgram(second + "/locked", true);
  makeProgram(first + "/only-locked", false);
  makeProgram(second + "/leech", true);
  const std::string path = first + ":" + second;

  struct Case {
    std::string program;
    std::string exeDir;
    std::string found;
    int error;
  };
  // A file without execute permission doesn't end the search: "locked" is passed over in the first
  // directory and found in the second. With no later match, "only-locked" gives EACCES rather than
  // ENOENT. A name with a slash skips the search.
  const Case cases[] = {
      {"l3enc", exeDir, exeDir + "l3enc", 0},
      {"l3enc", "", first + "/l3enc", 0},
      {"leech", exeDir, second + "/leech", 0},
      {"locked", exeDir, second + "/locked", 0},
      {"only-locked", exeDir, "", EACCES},
      {"missing", exeDir, "", ENOENT},
      {"", exeDir, "", ENOENT},
      {first + "/l3enc", exeDir, first + "/l3enc", 0},
      {dir.path() + "nowhere/l3enc", exeDir, dir.path() + "nowhere/l3enc", ENOENT},
      {exeDir + "l3enc/x", exeDir, exeDir + "l3enc/x", ENOTDIR},
      {first, exeDir, first, EACCES},
  };
  for (const Case& c : cases) {
    const ProgramLookup found = FindProgram(c.program, c.exeDir, path);
    EXPECT_EQ(found.error, c.error) << c.program;
    // The path is compared for successful lookups only; in the failing rows the expected path is
    // not checked.
    if (c.error == 0) {
      EXPECT_EQ(found.path, c.found) << c.program;
    }
  }
}

}  // namespace
}  // namespace tonvik
