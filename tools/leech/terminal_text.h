// Text from the disc or the image (CD-Text, MCN, ISRC, the library's
// messages about a sheet) made fit to be printed: an image is anybody's
// file, and its text reaches a terminal when leech is run by hand and
// Tonvik's windows, which read leech's output line by line.
#pragma once

#include <string>

namespace leech {

// Every control character (C0 with tab, CR and LF, DEL, and C1
// U+0080..U+009F) and every byte that is not part of well-formed UTF-8
// becomes U+FFFD; the rest of the text, non-ASCII titles included, stays.
std::string terminalText(const std::string& text);

}  // namespace leech
