// The drive box's list: the drives this machine has, plus the value the
// settings hold when it is none of them. The machine may have no drive at
// all (a container), which must give an empty list, quietly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "base/optical_drives.h"
#include "base/platform_places.h"
#include "settings/drive_choices.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using Drives = std::vector<std::string>;

TEST(DriveChoices, CurrentValueIsKeptWhenNoDriveFoundHasIt) {
  struct Case {
    Drives found;
    std::string current;
    Drives expected;
  };
  const Case cases[] = {
      {{"/dev/sr0", "/dev/sr1"}, "/dev/sr1", {"/dev/sr0", "/dev/sr1"}},
      {{"/dev/sr0"}, "/tmp/x.cue", {"/dev/sr0", "/tmp/x.cue"}},
      {{"/dev/sr0"}, "/dev/sr1", {"/dev/sr0", "/dev/sr1"}},
      {{"/dev/sr0", "/dev/sr1"}, "", {"/dev/sr0", "/dev/sr1"}},
      {{}, "/dev/cdrom", {"/dev/cdrom"}},
      {{}, "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveChoices(c.found, c.current), c.expected) << c.current;
}

// Sends standard output and error to a file while it lives, so a test can
// see what a library printed there.
class CapturedOutput {
public:
  explicit CapturedOutput(const std::string& file)
      : file_(file), savedOut_(::dup(STDOUT_FILENO)), savedErr_(::dup(STDERR_FILENO)) {
    std::fflush(nullptr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedOutput() { restore(); }

  std::string text() {
    restore();
    return test::ReadFile(file_);
  }

private:
  void restore() {
    if (savedOut_ < 0) return;
    std::fflush(nullptr);
    ::dup2(savedOut_, STDOUT_FILENO);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedOut_);
    ::close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }

  std::string file_;
  int savedOut_;
  int savedErr_;
};

TEST(OpticalDrives, EachDriveIsListedOnceByItsDeviceNameAndQuietly) {
  test::TempDir dir;
  CapturedOutput output(dir.path() + "output");
  const Drives drives = ListOpticalDrives();
  EXPECT_EQ(output.text(), "");

  EXPECT_EQ(std::set<std::string>(drives.begin(), drives.end()).size(), drives.size());
  for (const std::string& drive : drives) {
    std::error_code error;
    // /dev/cdrom and the like resolve to the /dev/srN the list holds.
    EXPECT_EQ(fs::canonical(drive, error).string(), drive) << error.message();
    EXPECT_FALSE(fs::is_symlink(drive, error)) << drive;
  }
}

TEST(OpticalDrives, StartUpDefaultIsTheFirstDriveListed) {
  const Drives drives = ListOpticalDrives();
  EXPECT_EQ(ProbeDefaultPlaces().cdDrive, drives.empty() ? std::string("/dev/cdrom") : drives.front());
}

}  // namespace
}  // namespace tonvik
