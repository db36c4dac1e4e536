/*
 * Finds the user's configuration directory, adds tonvik/ to it and creates what is missing. Each
 * failure comes back as text with an empty dir, so a caller must look at error first.
 */
#include "settings/desktop_start_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/start_dir.h"

namespace tonvik {
namespace {

std::string configHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  // Without HOME, the password database supplies the home directory.
  if (!home || !*home) {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (!home || !*home) return {};
  return StartDirFrom(home) + ".config";
}

// Creates every missing directory of the path, private to the user as
// the XDG base directory rules ask.
int makeDirectories(const std::string& path) {
  // Starts at 1 to skip the root's slash. Each later slash ends one directory to make, so the path
  // must end in "/" or its last part is not created.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  // EEXIST also comes back for a plain file, hence this last check.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

DesktopStartDir MakeDesktopStartDir() {
  const std::string config = configHome();
  if (config.empty()) return {{}, "there is no home directory"};
  const std::string dir = StartDirFrom(config) + "tonvik/";
  if (const int error = makeDirectories(dir)) return {{}, "cannot make " + dir + ": " + std::strerror(error)};
  return {dir, {}};
}

}  // namespace tonvik
