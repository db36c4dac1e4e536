// Two inputs whose names agree up to their first dot ("song.wav",
// "song.take2.wav", "x/Track_01.wav" and a grabbed "Track_01.wav") are
// encoded to one MP3, and so are two whose MP3 paths of their own agree,
// or one whose own path is another's MP3 named after it: the second
// overwrites the first, and with "Erase Files after Encoding" both inputs
// are gone. The list refuses such an entry; these find the entry it would
// clash with. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "encoding/encoding_list.h"

namespace tonvik {

// The entry already on the list whose MP3 is the one `path` (with its
// `output`) would be encoded to, MP3s without a path of their own being
// in `outDir`; if any.
std::optional<std::string> EntryWithSameMp3(const EncodingList& list, const std::string& path,
                                            const std::string& outDir, const EntryOutput& output = {});

// "Cannot add NEW to the encoding list: OLD is also encoded to MP3!"
std::string SameMp3Message(const std::string& path, const std::string& entry, const std::string& mp3);

}  // namespace tonvik
