// CD-Text from a cue sheet or a .toc as its author wrote it. libcdio 2.1
// decodes the text of both sheets as ISO-8859-1 whatever it is, so UTF-8
// text ("Ünï") comes back doubly encoded. cd_text.cpp passes each value of
// such an image through here.
#pragma once

#include <string>

namespace leech {

// libcdio's UTF-8 rendering of the sheet's bytes is turned back into those
// bytes; when they are valid UTF-8 they are the text, else the ISO-8859-1
// reading stands. Text that is not a Latin-1 rendering is left alone.
std::string sheetText(const std::string& decodedAsLatin1);

}  // namespace leech
