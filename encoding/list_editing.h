// Adding and removing encoding-list entries from the main window's menus.
// The file dialog is the window's; these take the path it returned.
#pragma once

#include <string>

#include "base/message_boxes.h"
#include "encoding/encoding_list.h"

namespace tonvik {

// The add of "Add File On List": a path already on the list is refused,
// and so is one whose MP3 is that of an entry already there; when the MP3
// it would give already exists, the user is asked first.
// True when the path was appended.
bool MenuItem1OnClick(EncodingList& list, const std::string& path, const std::string& outPath,
                      MessageBoxes& messages);

// "Remove selected": from the last entry to the first.
void MenuItem3OnClick(EncodingList& list);

// "Remove All".
void MenuItem2OnClick(EncodingList& list);

}  // namespace tonvik
