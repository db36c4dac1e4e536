// The CD window's names beside its listing: the lookup's one line, the
// album's artist, title, year and genre, and a row per track with its
// title and artist, all editable before a grab, and what AccurateRip says
// of the track; below them the disc's line of proof (CTDB, the rip log). It shows a DiscNames and
// writes the user's edits into it; it never changes what it shows on its
// own. The listing's rows stay as the grabber wrote them.
#pragma once

#include <functional>
#include <string>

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
  QLabel* proofLine() const { return proof_; }

  // Where the proof column and line take their text from.
  void setProofTexts(std::function<std::string(int track)> trackText, std::function<std::string()> discLine);
  // Shows them anew.
  void showProof();
  QLineEdit* albumEdit(AlbumField field) const;
  QTableWidget* trackTable() const { return table_; }

  void showNames();

private:
  void takeAlbumEdit(AlbumField field);
  void takeTrackEdit(int row, int column);

  DiscNames& names_;
  QLabel* status_;
  QLabel* proof_;
  std::function<std::string(int)> trackProof_;
  std::function<std::string()> discProof_;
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
