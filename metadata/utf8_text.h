// Text from a service that may not say its encoding: the old CDDB protocol
// levels send Latin-1, level 6 sends UTF-8. Whatever comes in, valid UTF-8
// goes out, since tags and the CD window take nothing else. Pure.
#pragma once

#include <string>
#include <string_view>

namespace tonvik {

bool IsValidUtf8(std::string_view text);

// The text itself when it is valid UTF-8, else read as Latin-1 (every byte
// one character), which any byte string is.
std::string Utf8FromUtf8OrLatin1(std::string_view text);

}  // namespace tonvik
