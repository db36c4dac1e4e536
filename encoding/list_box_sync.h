// Keeps the main window's list box a mirror of the encoding list: each of
// the list's change notices is applied to the box as it stands, so adding
// thousands of files does not redraw the whole box each time. UI thread.
#pragma once

#include "encoding/encoding_list.h"

class QListWidget;

namespace tonvik {

// Applies one change the list has just made; should the box and the list
// ever disagree in length, the box is drawn anew from the list.
void ApplyListChange(QListWidget& box, const EncodingList& list, const ListChange& change);

// Draws the box anew: every entry in order, with its selection.
void MirrorList(QListWidget& box, const EncodingList& list);

}  // namespace tonvik
