// Where this machine keeps the things that the start-up defaults name: the
// bundled programs, the user's music, temporary files and the CD drive.
// Probed once at start-up; the results fill the settings when there is no
// settings file, and fill empty paths when the dialog saves.
#pragma once

#include <string>
#include <string_view>

namespace tonvik {

struct DefaultPlaces {
  std::string encoderPath;  // a bare name: found beside tonvik, then on PATH
  std::string leechDir;     // directory of the bundled grabber, ending in "/"
  std::string musicDir;     // ending in "/"
  std::string tempDir;      // ending in "/"
  std::string cdDrive;      // device path
};

DefaultPlaces ProbeDefaultPlaces();

// Directory of the running executable, ending in "/"; empty if unknown.
std::string ExecutableDir();

// XDG_MUSIC_DIR from the text of user-dirs.dirs ("$HOME/Music" or an
// absolute path, quoted); empty when the file does not set it.
std::string MusicDirFromUserDirs(std::string_view userDirsText, const std::string& home);

}  // namespace tonvik
