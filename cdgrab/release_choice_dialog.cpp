/*
 * Builds a table of candidate releases and reports which row is current. Rows are added in the
 * order of the vector and never sorted, so pickedRelease() is also an index into the caller's
 * releases; turning sorting on would break that. Both the OK button and a double click end in
 * accept(), after which the caller asks for the row.
 */
#include "cdgrab/release_choice_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tonvik {
namespace {

QString shown(const std::string& text) { return QString::fromStdString(text); }

// A count of 0 or 1 shows as "1"; disc 2 of 3 shows as "3 (this is 2)".
QString discsText(const ReleaseMatch& release) {
  if (release.discCount <= 1) return QStringLiteral("1");
  return QStringLiteral("%1 (this is %2)").arg(release.discCount).arg(release.discNumber);
}

}  // namespace

ReleaseChoiceDialog::ReleaseChoiceDialog(const std::vector<ReleaseMatch>& releases, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
  setWindowTitle(tr("Which release is this disc?"));
  auto* intro = new QLabel(tr("MusicBrainz knows this disc on more than one release. Choose the one you have:"), this);
  intro->setWordWrap(true);
  // The column count, the header labels, the cells and both loops must agree on seven.
  list_->setColumnCount(7);
  list_->setHeaderLabels({tr("Artist"), tr("Title"), tr("Year"), tr("Country"), tr("Label"), tr("Format"), tr("Discs")});
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setAccessibleName(tr("Releases"));
  for (const ReleaseMatch& release : releases) {
    auto* row = new QTreeWidgetItem(list_);
    const QString cells[] = {shown(release.artist), shown(release.title),   shown(release.year),   shown(release.country),
                             shown(release.label),  shown(release.format), discsText(release)};
    for (int column = 0; column < 7; ++column) row->setText(column, cells[column]);
  }
  // Runs after the rows are filled, as the widths are measured from their contents.
  for (int column = 0; column < 7; ++column) list_->resizeColumnToContents(column);
  // Preselects the first row, so accepting at once yields 0 rather than -1.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("Use This Release"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The double click has already made its row the current one, so pickedRelease() returns that
  // row.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(720, 260);
}

int ReleaseChoiceDialog::pickedRelease() const {
  QTreeWidgetItem* current = list_->currentItem();
  return current ? list_->indexOfTopLevelItem(current) : -1;
}

}  // namespace tonvik
