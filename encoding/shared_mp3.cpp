#include "encoding/shared_mp3.h"

#include "base/short_string.h"
#include "encoding/encoder_job.h"
#include "sessions/split_path.h"

namespace tonvik {

std::optional<std::string> EntryWithSameMp3(const EncodingList& list, const std::string& path,
                                            const std::string& outDir) {
  // Same directory, same suffix: the MP3s agree exactly when the names do,
  // so the index answers the common case, an add that clashes with nothing.
  if (!list.hasMp3Name(SplitPath(path).name)) return std::nullopt;
  const std::string mp3 = Mp3PathFor(path, outDir);
  for (std::size_t i = 0; i < list.count(); ++i)
    if (Mp3PathFor(list.entry(i), outDir) == mp3) return list.entry(i);
  return std::nullopt;
}

std::string SameMp3Message(const std::string& path, const std::string& entry, const std::string& mp3) {
  return CutShortString("Cannot add " + path + " to the encoding list: " + entry + " is also encoded to " + mp3 +
                        "!");
}

}  // namespace tonvik
