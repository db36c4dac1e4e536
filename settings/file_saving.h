// Saving a small file that Tonvik keeps itself (tonvik.ini) so that a
// failure leaves the old file whole wherever the system allows it, and a
// symbolic link the user made stays a link. UI thread; errors come back as
// text naming the file and the system's reason, ready for a message box.
#pragma once

#include <optional>
#include <string>

namespace tonvik {

// Follows the chain of symbolic links to the real file (creating it when
// the last link dangles), writes a temporary file beside it and renames it
// onto it. Where no file can be made or renamed there (a directory the
// user may not write, a sticky directory) the file is rewritten in place.
// Anything but a regular file is refused untouched. Returns the error
// text, or nothing on success.
std::optional<std::string> SaveFile(const std::string& path, const std::string& contents);

}  // namespace tonvik
