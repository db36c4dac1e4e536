// The folder an MP3 goes into, made when it is missing: a naming pattern
// may put a track in a subfolder of the output directory ("Artist -
// Album/01 Title.mp3") that no one has made yet, and the encoder only
// writes files. The encoding run calls it before each job starts.
#pragma once

#include <optional>
#include <string>

namespace tonvik {

// Makes every missing folder above `mp3Path` (mode 0755, less the umask).
// Nothing when they are all there now; else why not, naming the folder.
std::optional<std::string> MakeMp3Directory(const std::string& mp3Path);

}  // namespace tonvik
