// Reading UTF-8 one character at a time, for the text leech takes from a
// disc or an image and must print, or tag, as well-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace leech {

// The length of the well-formed UTF-8 sequence at text[i] and its code
// point (shortest forms only, no surrogates, nothing above U+10FFFF); 0
// when there is none.
size_t utf8SequenceAt(const std::string& text, size_t i, unsigned& code);

// text with each byte that starts no well-formed sequence replaced by
// U+FFFD, controls and all else kept: for JSON and ID3 text frames, which
// must be UTF-8 but may carry whatever characters the disc has.
std::string wellFormedUtf8(const std::string& text);

}  // namespace leech
