// The small dialog that asks which release a disc is when MusicBrainz
// knows it on several: one row per release with what tells them apart
// (artist, title, year, country, label, format, number of discs). It is
// shown without a nested event loop; the choice comes when it is accepted.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "metadata/musicbrainz_answer.h"

class QTreeWidget;

namespace tonvik {

class ReleaseChoiceDialog : public QDialog {
  Q_OBJECT

public:
  ReleaseChoiceDialog(const std::vector<ReleaseMatch>& releases, QWidget* parent = nullptr);

  QTreeWidget* releaseList() const { return list_; }
  // The row picked, or -1.
  int pickedRelease() const;

private:
  QTreeWidget* list_;
};

}  // namespace tonvik
