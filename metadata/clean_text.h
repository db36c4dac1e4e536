// Text from a disc's sources made fit for a file name or a command line:
// valid UTF-8 with no control characters. Used by the file naming and the
// grabber's tag arguments; pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvik {

// `text` with each byte that starts no valid UTF-8 sequence replaced by
// U+FFFD (overlong forms, surrogates and code points past U+10FFFF are not
// valid), and the control characters removed: C0 (NUL included), DEL and
// C1. A NUL cannot travel in argv and the others do not belong in a name.
std::string CleanText(std::string_view text);

// The longest start of valid UTF-8 `text` within `maxBytes` that does not
// end inside a character.
std::string_view CutAtCharacter(std::string_view text, std::size_t maxBytes);

}  // namespace tonvik
