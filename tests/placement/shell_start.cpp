/*
 * Stores settings in the test's directory, then builds the shell with that directory as its
 * current one, tones recorded instead of played.
 */
#include "tests/placement/shell_start.h"

#include <gtest/gtest.h>

#include "settings/settings_startup.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"

namespace tonvik::test {

std::unique_ptr<ApplicationShell> StartShell(const TempDir& dir, MessageBoxes* messages) {
  const DefaultPlaces places{"l3enc", dir.path(), dir.path(), dir.path(), ""};
  // This has to come before the shell is built, which then finds the settings there.
  EXPECT_TRUE(StoreStartSettings(dir.path(), places, [](LiveSettings& stored) { stored.EnvSet.Beep = false; }));
  ShellOptions options;
  options.currentDir = dir.path();
  options.messages = messages;
  options.makeTones = [] { return std::make_unique<RecordingTones>(); };
  // No drives are listed, whatever the machine has.
  options.settingsSeams.listDrives = [] { return std::vector<std::string>{}; };
  return std::make_unique<ApplicationShell>(std::move(options));
}

}  // namespace tonvik::test
