#include "cdgrab/disc_names_panel.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/plain_tool_tip.h"

namespace tonvik {
namespace {

enum Column { kTrackColumn, kTitleColumn, kArtistColumn, kProofColumn };

QString shown(const std::string& text) { return QString::fromStdString(text); }
std::string typed(const QString& text) { return text.toStdString(); }

// Only the names are the user's to edit; the number is the disc's, and
// the proof the databases'.
QTableWidgetItem* fixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// Only the names are the user's to edit; the number is the disc's.
QTableWidgetItem* numberItem(int track) {
  auto* item = new QTableWidgetItem(QString::number(track));
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The lookup's line, cut to the width it has with "..." and whole in its
// tooltip, however the panel is laid out.
class StatusLine : public QLabel {
public:
  explicit StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Ignored keeps a long line from widening the panel: the label takes the width it is given and
    // cuts its text to that.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void setLine(const QString& line) {
    line_ = line;
    setToolTip(PlainToolTip(line));
    elide();
  }
  const QString& line() const { return line_; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    elide();
  }

private:
  // Cuts from line_, not from the label's text, so a label that grows wider gets its lost words
  // back.
  void elide() { setText(fontMetrics().elidedText(line_, Qt::ElideRight, contentsRect().width())); }
  QString line_;
};

// setText moves the cursor to the end, so writing an unchanged text would disturb a user typing in
// the middle of it.
void setIfDifferent(QLineEdit* edit, const std::string& text) {
  const QString value = shown(text);
  if (edit->text() != value) edit->setText(value);
}

}  // namespace

DiscNamesPanel::DiscNamesPanel(DiscNames& names, QWidget* parent)
    : QWidget(parent), names_(names), status_(new StatusLine(this)), proof_(new StatusLine(this)),
      artist_(new QLineEdit(this)),
      title_(new QLineEdit(this)), year_(new QLineEdit(this)), genre_(new QLineEdit(this)),
      chooseRelease_(new QPushButton(tr("Choose Release..."), this)), table_(new QTableWidget(0, 4, this)) {
  status_->setAccessibleName(tr("Disc lookup"));
  proof_->setAccessibleName(tr("Rip proof"));
  artist_->setAccessibleName(tr("Album artist"));
  title_->setAccessibleName(tr("Album title"));
  year_->setAccessibleName(tr("Year"));
  genre_->setAccessibleName(tr("Genre"));
  year_->setMaxLength(4);
  year_->setInputMask(QString());
  chooseRelease_->setVisible(false);

  auto* form = new QFormLayout;
  form->setContentsMargins(0, 0, 0, 0);
  form->setVerticalSpacing(3);
  form->addRow(tr("Artist:"), artist_);
  form->addRow(tr("Album:"), title_);
  auto* yearAndGenre = new QHBoxLayout;
  yearAndGenre->addWidget(year_, 1);
  yearAndGenre->addWidget(new QLabel(tr("Genre:"), this));
  yearAndGenre->addWidget(genre_, 3);
  form->addRow(tr("Year:"), yearAndGenre);

  table_->setHorizontalHeaderLabels({tr("#"), tr("Title"), tr("Artist"), tr("AccurateRip")});
  table_->setAccessibleName(tr("Track names"));
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(kTrackColumn, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(kArtistColumn, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(kProofColumn, QHeaderView::ResizeToContents);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);

  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(status_, 1);
  statusRow->addWidget(chooseRelease_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addLayout(form);
  column->addWidget(table_, 1);
  column->addLayout(statusRow);
  column->addWidget(proof_);

  const std::pair<QLineEdit*, AlbumField> edits[] = {
      {artist_, AlbumField::Artist}, {title_, AlbumField::Title}, {year_, AlbumField::Year}, {genre_, AlbumField::Genre}};
  for (const auto& [edit, field] : edits) {
    const AlbumField which = field;
    connect(edit, &QLineEdit::textEdited, this, [this, which] { takeAlbumEdit(which); });
  }
  connect(table_, &QTableWidget::cellChanged, this, &DiscNamesPanel::takeTrackEdit);
  showNames();
}

QLineEdit* DiscNamesPanel::albumEdit(AlbumField field) const {
  switch (field) {
    case AlbumField::Artist: return artist_;
    case AlbumField::Title: return title_;
    case AlbumField::Year: return year_;
    case AlbumField::Genre: return genre_;
  }
  return artist_;
}

void DiscNamesPanel::setTracks(const std::vector<int>& tracks) {
  tracks_ = tracks;
  showNames();
}

void DiscNamesPanel::showNames() {
  showing_ = true;
  const DiscMetadata& known = names_.metadata();
  setIfDifferent(artist_, known.albumArtist);
  setIfDifferent(title_, known.albumTitle);
  setIfDifferent(year_, known.year);
  setIfDifferent(genre_, known.genre);

  table_->setRowCount(static_cast<int>(tracks_.size()));
  for (int row = 0; row < static_cast<int>(tracks_.size()); ++row) {
    const int track = tracks_[static_cast<std::size_t>(row)];
    const auto found = known.tracks.find(track);
    const TrackMetadata names = found == known.tracks.end() ? TrackMetadata{} : found->second;
    if (!table_->item(row, kTrackColumn) || table_->item(row, kTrackColumn)->text() != QString::number(track))
      table_->setItem(row, kTrackColumn, numberItem(track));
    const std::pair<int, const std::string*> cells[] = {{kTitleColumn, &names.title}, {kArtistColumn, &names.artist}};
    for (const auto& [columnIndex, text] : cells) {
      QTableWidgetItem* item = table_->item(row, columnIndex);
      if (!item) table_->setItem(row, columnIndex, item = new QTableWidgetItem);
      if (item->text() != shown(*text)) item->setText(shown(*text));
    }
  }

  static_cast<StatusLine*>(status_)->setLine(shown(names_.status()));
  chooseRelease_->setVisible(names_.offeredReleases().size() > 1);
  showing_ = false;
  showProof();
}

void DiscNamesPanel::setProofTexts(std::function<std::string(int track)> trackText,
                                   std::function<std::string()> discLine) {
  trackProof_ = std::move(trackText);
  discProof_ = std::move(discLine);
  showProof();
}

void DiscNamesPanel::showProof() {
  showing_ = true;
  for (int row = 0; row < table_->rowCount() && row < static_cast<int>(tracks_.size()); ++row) {
    const QString text = trackProof_ ? shown(trackProof_(tracks_[static_cast<std::size_t>(row)])) : QString();
    QTableWidgetItem* item = table_->item(row, kProofColumn);
    if (!item) table_->setItem(row, kProofColumn, item = fixedItem(text));
    if (item->text() != text) item->setText(text);
  }
  static_cast<StatusLine*>(proof_)->setLine(discProof_ ? shown(discProof_()) : QString());
  showing_ = false;
}

void DiscNamesPanel::takeAlbumEdit(AlbumField field) {
  if (showing_) return;
  names_.setAlbumField(field, typed(albumEdit(field)->text()));
}

void DiscNamesPanel::takeTrackEdit(int row, int column) {
  if (showing_ || column == kTrackColumn || column == kProofColumn || row < 0 || row >= static_cast<int>(tracks_.size())) return;
  const QTableWidgetItem* item = table_->item(row, column);
  if (!item) return;
  names_.setTrackField(tracks_[static_cast<std::size_t>(row)],
                       column == kTitleColumn ? TrackField::Title : TrackField::Artist, typed(item->text()));
}

}  // namespace tonvik
