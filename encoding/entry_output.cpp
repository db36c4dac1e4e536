/*
 * Settles where an entry's MP3 is written and gives paths one spelling for comparison.
 */
#include "encoding/entry_output.h"

#include <filesystem>

#include "sessions/split_path.h"

namespace tonvik {

std::string Mp3PathFor(const std::string& entry, const std::string& outDir) {
  return outDir + SplitPath(entry).name + ".mp3";
}

std::string Mp3PathOf(const std::string& entry, const EntryOutput& output, const std::string& outDir) {
  return output.mp3Path.empty() ? Mp3PathFor(entry, outDir) : output.mp3Path;
}

std::string Mp3Key(const std::string& mp3Path) {
  // Works on the text alone: the disk is not read, so symbolic links stay unresolved.
  return std::filesystem::path(mp3Path).lexically_normal().string();
}

}  // namespace tonvik
