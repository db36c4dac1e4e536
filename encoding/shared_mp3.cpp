#include "encoding/shared_mp3.h"

#include "base/short_string.h"
#include "encoding/entry_output.h"

namespace tonvik {

std::optional<std::string> EntryWithSameMp3(const EncodingList& list, const std::string& path,
                                            const std::string& outDir, const EntryOutput& output) {
  const std::string mp3 = Mp3Key(Mp3PathOf(path, output, outDir));
  // The list's counts answer the common case, an add that clashes with
  // nothing; only a clash is looked for entry by entry.
  if (!list.encodesTo(mp3, outDir)) return std::nullopt;
  for (std::size_t i = 0; i < list.count(); ++i)
    if (Mp3Key(Mp3PathOf(list.entry(i), list.outputAt(i), outDir)) == mp3) return list.entry(i);
  return std::nullopt;
}

std::string SameMp3Message(const std::string& path, const std::string& entry, const std::string& mp3) {
  return CutShortString("Cannot add " + path + " to the encoding list: " + entry + " is also encoded to " + mp3 +
                        "!");
}

}  // namespace tonvik
