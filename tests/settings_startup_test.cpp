/*
 * Runs the settings start-up against temporary directories, with tonvik.ini present, missing or
 * unreadable. RunSettingsStartup returns true when it loaded the file; otherwise it fills the
 * records from the given DefaultPlaces, opens the dialog and returns false. A recording dialog and
 * fixed places keep those runs free of windows and of the machine's own setup. The remaining tests
 * cover the helpers that find the start directory, the music directory and the default places.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "settings/SetUnit.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::TempDir;
using test::WriteFile;

// Returns at once where a real dialog would wait for the user. Both overrides add to one list, so
// a test can compare the order of the calls as well as their arguments.
class RecordingDialog : public FirstRunDialog {
public:
  std::vector<std::string> calls;
  void setOnlySaveCloses(bool onlySave) override {
    calls.push_back(onlySave ? "only save" : "all buttons");
  }
  void ShowSettings(int page) override { calls.push_back("show page " + std::to_string(page)); }
};

DefaultPlaces linuxPlaces() {
  return {"l3enc", "/usr/lib/tonvik/", "/home/ann/Music/", "/tmp/", "/dev/sr0"};
}

TEST(SettingsStartup, WithoutAFileTheDefaultsHoldAndTheDialogOpensOnPaths) {
  for (const bool unreadable : {false, true}) {
    TempDir dir;
    // A directory under the file's name exists but cannot be read as a file, even by root, whom
    // permission bits would not stop.
    if (unreadable) std::filesystem::create_directory(dir.path() + "tonvik.ini");
    LiveSettings settings;
    RecordingDialog dialog;
    std::string current = dir.path();
    // TempDir's path ends in "/"; without it, start-up has to put the slash back itself.
    current.pop_back();

    EXPECT_FALSE(RunSettingsStartup(settings, current, linuxPlaces(), dialog));
    EXPECT_EQ(settings.StartDir, dir.path());
    // The restriction must be set before the page opens and lifted after it closes.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"only save", "show page 2", "all buttons"}));

    EXPECT_EQ(settings.EncoderSet.EncoderPath, "l3enc");
    const TEnvSet& env = settings.EnvSet;
    EXPECT_EQ(env.OutPath, "/home/ann/Music/");
    EXPECT_EQ(env.OutPathSlashed, "/home/ann/Music/");
    EXPECT_TRUE(env.Beep);
    EXPECT_FALSE(env.EraseAfterEncoding || env.LowPriority || env.FullScreen || env.Background);
    EXPECT_EQ(env.Encoder, 0);
    // A copy, so that building the switches leaves the live settings untouched.
    TLeechSet leech = settings.LeechSet;
    EXPECT_EQ(leech.LeechPath, "/usr/lib/tonvik/");
    EXPECT_EQ(leech.TempPath, "/tmp/");
    EXPECT_EQ(leech.CDDrive, "/dev/sr0");
    leech.BuildSwitches();
    EXPECT_EQ(leech.Switches, " -a -d1 -b27 -r5 -s5 -m3 -j9 -w64");
    // Asks for a regular file because in the unreadable pass a directory of that name does exist.
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.path() + "tonvik.ini")) << "nothing is written";
  }
}

TEST(SettingsStartup, AFileIsLoadedIntoFreshRecordsWithoutDefaults) {
  TempDir dir;
  // The text ends with the drive, before any of the grab options, so those keep the values of a
  // fresh record: SectorBurst is 0, not the default 27.
  WriteFile(dir.path() + "tonvik.ini", "/opt/l3enc\n/srv/mp3/\nF\nB\nN\nL\n1\n/opt/\n/var/tmp/\n/dev/sr1\n");
  LiveSettings settings;
  // Left over from before the load; all three must be gone afterwards, which shows that the
  // records are replaced and not just overwritten field by field.
  settings.RunParam.EncoderSession = 5;
  settings.LeechSet.LeechSession = 6;
  settings.EnvSet.EraseAfterEncoding = true;
  RecordingDialog dialog;

  EXPECT_TRUE(RunSettingsStartup(settings, dir.path(), linuxPlaces(), dialog));
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_EQ(settings.StartDir, dir.path());
  EXPECT_EQ(settings.EncoderSet.EncoderPath, "/opt/l3enc");
  EXPECT_EQ(settings.EnvSet.OutPathSlashed, "/srv/mp3/");
  EXPECT_TRUE(settings.EnvSet.FullScreen && settings.EnvSet.Background && settings.EnvSet.LowPriority);
  EXPECT_FALSE(settings.EnvSet.Beep || settings.EnvSet.EraseAfterEncoding);
  EXPECT_EQ(settings.EnvSet.Encoder, 1);
  EXPECT_EQ(settings.LeechSet.CDDrive, "/dev/sr1");
  EXPECT_FALSE(settings.LeechSet.AbortOnJitter) << "a short file is no failure: no defaults";
  EXPECT_EQ(settings.LeechSet.SectorBurst, 0);
  EXPECT_EQ(settings.RunParam.EncoderSession, 0);
  EXPECT_EQ(settings.LeechSet.LeechSession, 0);
}

TEST(SettingsStartup, StartDirEndsInOneSlash) {
  // The root must not become "//", and a backslash inside a name does not count as a separator.
  const std::pair<std::string, std::string> cases[] = {
      {"/", "/"},
      {"/home/ann", "/home/ann/"},
      {"/home/ann/", "/home/ann/"},
      {"/srv/a\\b", "/srv/a\\b/"},
  };
  for (const auto& [current, expected] : cases) EXPECT_EQ(StartDirFrom(current), expected);
}

TEST(SettingsStartup, StartDirIsTheCurrentDirectory) {
  TempDir dir;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string startDir = CurrentStartDir();
  // The working directory belongs to the whole process, so it is put back before any check can
  // fail.
  std::filesystem::current_path(before);
  // The temporary directory may be reached through a symbolic link, so both sides are resolved
  // before comparing.
  EXPECT_EQ(std::filesystem::canonical(startDir), std::filesystem::canonical(dir.path()));
  EXPECT_EQ(startDir.back(), '/');
}

TEST(SettingsStartup, MusicDirectoryFromUserDirs) {
  // $HOME is replaced by the second argument. A missing entry and a relative path both give an
  // empty result, and the last line needs no line break.
  const std::pair<std::string, std::string> cases[] = {
      {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/home/ann/Musik"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"/data/music\"\n", "/data/music"},
      {"XDG_MUSIC_DIR=\"$HOME/\"", "/home/ann/"},
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", ""},
      {"XDG_MUSIC_DIR=\"relative\"\n", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(MusicDirFromUserDirs(text, "/home/ann"), expected) << text;
}

TEST(SettingsStartup, ProbedPlacesAreDirectoriesWithATrailingSlash) {
  // Looks at the real machine, so only the form of the answers can be checked, not their values.
  const DefaultPlaces places = ProbeDefaultPlaces();
  EXPECT_EQ(places.encoderPath, "l3enc");
  for (const std::string& dir : {places.leechDir, places.musicDir, places.tempDir}) {
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/') << dir;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(places.cdDrive.rfind("/dev/", 0), 0u) << places.cdDrive;
}

}  // namespace
}  // namespace tonvik
