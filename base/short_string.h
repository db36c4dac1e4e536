// The 255-character limit that message texts and lines read back from the
// outside programs' files keep. Paths, settings values and command lines
// are never cut: a cut path names another file.
#pragma once

#include <cstddef>
#include <string>

namespace tonvik {

inline constexpr std::size_t kShortStringLength = 255;

// Cuts to at most 255 bytes, never inside a UTF-8 character, so a message
// box is not handed a broken character.
std::string CutShortString(std::string text);

}  // namespace tonvik
