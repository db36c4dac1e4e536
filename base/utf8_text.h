// UTF-8 read one character at a time, for text from outside that must come
// out well formed: a disc's CD-Text in the grabber's output and tags, the
// online services' answers, the names of files made from them. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvik {

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point (shortest forms only, no surrogates, nothing above U+10FFFF); 0
// when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& code);

bool IsValidUtf8(std::string_view text);

// `text` with each byte that starts no well-formed sequence replaced by
// U+FFFD, one byte at a time so that what follows is read afresh; every
// character kept, controls too.
std::string WellFormedUtf8(std::string_view text);

// The text itself when it is valid UTF-8, else read as Latin-1 (every byte
// one character), which any byte string is: what a source that may not
// say its encoding (old CDDB protocol levels) sends.
std::string Utf8FromUtf8OrLatin1(std::string_view text);

}  // namespace tonvik
