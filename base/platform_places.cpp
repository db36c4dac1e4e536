/*
 * Gathers the start-up defaults from the environment, the file system and the drive list.
 * ProbeDefaultPlaces runs the probes one after another, and they share no state. The music,
 * temporary and drive probes fall back to a fixed or broader choice when their first source fails,
 * while an unreadable executable link leaves that directory empty.
 */
#include "base/platform_places.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "base/optical_drives.h"
#include "base/start_dir.h"
#include "base/text_file.h"

namespace tonvik {
namespace fs = std::filesystem;
namespace {

// A HOME that is set but empty counts as unset; the password database comes next, then the root.
std::string homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isDirectory(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

std::string musicDir() {
  const std::string home = homeDir();
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config = configHome && *configHome ? configHome : home + "/.config";
  if (const auto text = ReadFileHead(config + "/user-dirs.dirs", kSmallFileReadLimit)) {
    const std::string music = MusicDirFromUserDirs(*text, home);
    // A configured directory that does not exist falls through to Music under home, then to home
    // itself.
    if (isDirectory(music)) return StartDirFrom(music);
  }
  if (isDirectory(home + "/Music")) return home + "/Music/";
  return StartDirFrom(home);
}

std::string tempDir() {
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  return StartDirFrom(error ? std::string("/tmp") : temp.string());
}

// The drive the dialog would list first; with none attached now, the name
// udev gives the first drive once there is one.
std::string firstOpticalDrive() {
  const std::vector<std::string> drives = ListOpticalDrives();
  return drives.empty() ? std::string("/dev/cdrom") : drives.front();
}

}  // namespace

std::string ExecutableDir() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return StartDirFrom(self.parent_path().string());
}

std::string MusicDirFromUserDirs(std::string_view text, const std::string& home) {
  constexpr std::string_view kKey = "XDG_MUSIC_DIR=\"";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Matches only at the line's first character, so commented-out or indented entries are
    // skipped.
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    const std::size_t quote = line.find('"');
    if (quote == std::string_view::npos) continue;
    line = line.substr(0, quote);
    // With home "/home/user", "$HOME/Music" loses its first five characters and becomes
    // "/home/user/Music". Other relative values are passed over and the search goes on.
    if (line.starts_with("$HOME")) return home + std::string(line.substr(5));
    if (line.starts_with("/")) return std::string(line);
  }
  return {};
}

DefaultPlaces ProbeDefaultPlaces() {
  DefaultPlaces places;
  places.encoderPath = "l3enc";
  places.leechDir = ExecutableDir();
  places.musicDir = musicDir();
  places.tempDir = tempDir();
  places.cdDrive = firstOpticalDrive();
  return places;
}

}  // namespace tonvik
