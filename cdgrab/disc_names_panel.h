// The CD window's names beside its listing: the lookup's one line, the
// album's artist, title, year and genre, and a row per track with its
// title and artist, all editable before a grab. It shows a DiscNames and
// writes the user's edits into it; it never changes what it shows on its
// own. The listing's rows stay as the grabber wrote them.
#pragma once

#include <QWidget>

#include "cdgrab/disc_names.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tonvik {

class DiscNamesPanel : public QWidget {
  Q_OBJECT

public:
  DiscNamesPanel(DiscNames& names, QWidget* parent = nullptr);

  // The tracks a scan listed, first to last; the table has one row each.
  void setTracks(const std::vector<int>& tracks);

  // Pressed when several releases matched, to choose again.
  QPushButton* chooseReleaseButton() const { return chooseRelease_; }

  QLabel* statusLine() const { return status_; }
  QLineEdit* albumEdit(AlbumField field) const;
  QTableWidget* trackTable() const { return table_; }

  void showNames();

private:
  void takeAlbumEdit(AlbumField field);
  void takeTrackEdit(int row, int column);

  DiscNames& names_;
  QLabel* status_;
  QLineEdit* artist_;
  QLineEdit* title_;
  QLineEdit* year_;
  QLineEdit* genre_;
  QPushButton* chooseRelease_;
  QTableWidget* table_;
  std::vector<int> tracks_;
  bool showing_ = false;  // the changes are ours, not the user's
};

}  // namespace tonvik
