// The start directory of a start from the desktop's menu: in the user's
// configuration directory, created when missing, never a relative
// XDG_CONFIG_HOME, and a clear reason when it cannot be made.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/desktop_start_dir.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

// Sets a variable for one scope and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DesktopStartDir, LivesInTheConfigDirectoryAndIsCreatedPrivate) {
  test::TempDir home, config;
  struct Case {
    const char* name;
    const char* xdgConfigHome;
    std::string expected;
  };
  const std::string configDir = config.path() + "deeper/config";
  const Case cases[] = {
      {"XDG_CONFIG_HOME", configDir.c_str(), configDir + "/tonvik/"},
      {"no XDG_CONFIG_HOME", nullptr, home.path() + ".config/tonvik/"},
      {"a relative XDG_CONFIG_HOME is ignored", "relative/config", home.path() + ".config/tonvik/"},
  };
  for (const Case& c : cases) {
    ScopedEnv homeVar("HOME", home.path().c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    const DesktopStartDir made = MakeDesktopStartDir();
    EXPECT_EQ(made.error, "") << c.name;
    EXPECT_EQ(made.dir, c.expected) << c.name;
    struct stat info {};
    ASSERT_EQ(::stat(c.expected.c_str(), &info), 0) << c.name;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.name;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    EXPECT_EQ(MakeDesktopStartDir().dir, c.expected) << c.name << ": again, now that it exists";
  }
}

TEST(DesktopStartDir, AFileInItsPlaceIsReported) {
  test::TempDir config;
  test::WriteFile(config.path() + "tonvik", "not a directory");
  ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
  const DesktopStartDir made = MakeDesktopStartDir();
  EXPECT_EQ(made.dir, "");
  EXPECT_NE(made.error.find(config.path() + "tonvik/"), std::string::npos) << made.error;
  EXPECT_NE(made.error.find("Not a directory"), std::string::npos) << made.error;
}

}  // namespace
}  // namespace tonvik
