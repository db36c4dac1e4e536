#include "encoding/list_box_sync.h"

#include <QByteArray>
#include <QFile>
#include <QListWidget>
#include <QSignalBlocker>

namespace tonvik {
namespace {

// Entries are file names in the system's encoding, shown as Qt decodes them.
QString rowText(const EncodingList& list, std::size_t index) {
  return QFile::decodeName(QByteArray::fromStdString(list.entry(index)));
}

// The change fits the box as it stands: one row fewer before an append,
// one more before a removal, the same number otherwise.
bool fits(const QListWidget& box, const EncodingList& list, const ListChange& change) {
  const auto rows = static_cast<std::size_t>(box.count());
  switch (change.kind) {
    case ListChange::Kind::Appended:
      return rows + 1 == list.count() && change.index == rows;
    case ListChange::Kind::Removed:
      return rows == list.count() + 1 && change.index < rows;
    case ListChange::Kind::RemovedAll:
      return list.empty();
    case ListChange::Kind::SelectionChanged:
      return rows == list.count() && change.index < rows;
  }
  return false;
}

}  // namespace

void ApplyListChange(QListWidget& box, const EncodingList& list, const ListChange& change) {
  if (!fits(box, list, change)) {
    MirrorList(box, list);
    return;
  }
  // The box's own selection signal would copy the selection back mid-change.
  const QSignalBlocker blocker(&box);
  const int row = static_cast<int>(change.index);
  switch (change.kind) {
    case ListChange::Kind::Appended:
      box.insertItem(row, rowText(list, change.index));
      box.item(row)->setSelected(list.isSelected(change.index));
      break;
    case ListChange::Kind::Removed:
      delete box.takeItem(row);
      break;
    case ListChange::Kind::RemovedAll:
      box.clear();
      break;
    case ListChange::Kind::SelectionChanged:
      box.item(row)->setSelected(list.isSelected(change.index));
      break;
  }
}

void MirrorList(QListWidget& box, const EncodingList& list) {
  const QSignalBlocker blocker(&box);
  box.clear();
  for (std::size_t i = 0; i < list.count(); ++i) {
    box.addItem(rowText(list, i));
    box.item(static_cast<int>(i))->setSelected(list.isSelected(i));
  }
}

}  // namespace tonvik
