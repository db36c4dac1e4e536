// Where Tonvik keeps tonvik.ini and the report files when it is started
// from the desktop's menu: a start directory of its own in the user's
// configuration directory, not whatever directory the menu happens to
// start programs in (usually home). A start from a shell keeps the
// current directory.
#pragma once

#include <string>

namespace tonvik {

struct DesktopStartDir {
  std::string dir;    // ending in "/", when error is empty
  std::string error;  // why it cannot be used
};

// $XDG_CONFIG_HOME/tonvik/ (an absolute XDG_CONFIG_HOME only, as the
// XDG base directory rules say), else $HOME/.config/tonvik/; created,
// private to the user, when missing.
DesktopStartDir MakeDesktopStartDir();

}  // namespace tonvik
