// What a failed job clears away at its output's names, and what it leaves:
// only a regular file it made or changed, never one from before that it
// left alone, one that another encoder still holds locked, or whatever a
// link points to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/unique_fd.h"
#include "encoding/job_files.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

// What is at the output's path when its stamp is taken, before the job would start; During is what
// then happens there while the job would run.
enum class AtStart { Nothing, ThisFile };
enum class During { Nothing, MadeAnew, WrittenTo, LockedByAnother, MadeALink, MadeADirectory, MadeAFifo };

struct Leftover {
  const char* name;
  AtStart atStart;
  During during;
  // True when nothing is at the path afterwards, so also for the case where nothing was ever
  // there.
  bool removed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Leftover& c, std::ostream* os) { *os << c.name; }

class WhatAFailedJobLeaves : public ::testing::TestWithParam<Leftover> {};

TEST_P(WhatAFailedJobLeaves, IsOnlyWhatItMade) {
  const Leftover& c = GetParam();
  TempDir dir;
  const std::string path = dir.path() + "song.mp3.part", elsewhere = dir.path() + "elsewhere";
  WriteFile(elsewhere, "someone else's");
  if (c.atStart == AtStart::ThisFile) WriteFile(path, "from an earlier day");
  // Must come before the switch: the removal compares against the state from before anything
  // happened.
  const std::optional<FileStamp> atStart = StampOf(path);

  // Declared outside the switch because closing the descriptor would drop the lock before the
  // removal runs.
  UniqueFd lock;
  switch (c.during) {
    case During::Nothing: break;
    case During::MadeAnew:
      // Removing a path that is absent is no error, so this case serves both AtStart values.
      fs::remove(path);
      WriteFile(path, "half an MP3");
      break;
    case During::WrittenTo: {
      // Appending keeps the same file and only grows it, here from 19 to 28 bytes.
      std::FILE* file = std::fopen(path.c_str(), "ab");
      std::fputs(" and more", file);
      std::fclose(file);
      break;
    }
    case During::LockedByAnother:
      WriteFile(path, "a live part");
      // A flock belongs to the open file description, so this separate open conflicts like another
      // process's would.
      lock = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
      break;
    case During::MadeALink: fs::create_symlink(elsewhere, path); break;
    case During::MadeADirectory: fs::create_directory(path); break;
    case During::MadeAFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
  }
  RemoveWhatTheJobMade(path, atStart);

  std::error_code ignored;
  // symlink_status looks at the link itself; following it would report a link with a missing
  // target as gone.
  EXPECT_EQ(!fs::exists(fs::symlink_status(path, ignored)), c.removed);
  EXPECT_EQ(ReadFile(elsewhere), "someone else's");
}

const Leftover kLeftovers[] = {
    {"NothingThereStaysNothing", AtStart::Nothing, During::Nothing, true},
    {"MadeByTheJob", AtStart::Nothing, During::MadeAnew, true},
    {"FromBeforeUntouched", AtStart::ThisFile, During::Nothing, false},
    {"FromBeforeWrittenTo", AtStart::ThisFile, During::WrittenTo, true},
    {"FromBeforeReplaced", AtStart::ThisFile, During::MadeAnew, true},
    {"HeldByAnotherEncoder", AtStart::Nothing, During::LockedByAnother, false},
    {"ALinkPlantedThere", AtStart::Nothing, During::MadeALink, false},
    {"ADirectory", AtStart::Nothing, During::MadeADirectory, false},
    {"ANamedPipe", AtStart::Nothing, During::MadeAFifo, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WhatAFailedJobLeaves, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik::test
