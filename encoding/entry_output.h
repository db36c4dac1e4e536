// Where one encoding-list entry's MP3 goes and which cover it carries. An
// entry added from a file dialog has neither: its MP3 is named after the
// input in the output directory. The CD window may give a grabbed track an
// MP3 path of its own (from a naming pattern, possibly in a subfolder) and
// a cover picture. Plain data, used on the UI thread.
#pragma once

#include <string>

namespace tonvik {

struct EntryOutput {
  // Absolute; empty: OutPath + the input's name up to its first dot + ".mp3".
  std::string mp3Path;
  // The cover for the encoder's --picture; empty: none.
  std::string picture;
  bool operator==(const EntryOutput&) const = default;
};

// OutPath + name + ".mp3": where an entry without an MP3 path of its own
// will be written.
std::string Mp3PathFor(const std::string& entry, const std::string& outDir);

// Where the entry's MP3 is written: its own path, or the one named after it.
std::string Mp3PathOf(const std::string& entry, const EntryOutput& output, const std::string& outDir);

// Equal for two MP3 paths that name one file the same way: "mp3//a.mp3",
// "mp3/./a.mp3" and "mp3/a.mp3" are one file.
std::string Mp3Key(const std::string& mp3Path);

}  // namespace tonvik
