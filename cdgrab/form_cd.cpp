#include "cdgrab/form_cd.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontDatabase>
#include <QItemSelection>
#include <QPainter>

#include "cdgrab/disc_names_panel.h"
#include "cdgrab/leech_progress.h"
#include "cdgrab/release_choice_dialog.h"
#include "ui_form_cd.h"

namespace tonvik {
namespace {

// A plain top-level QWidget reaches assistive tools as a "filler"; the CD
// window is a window, and screen readers announce it as one.
QAccessibleInterface* cdWindowAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("tonvik::TFormCD") || !object || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

const QColor kListText(0, 255, 0);
const QColor kIdleBackground(Qt::black);
const QColor kBusyBackground(204, 204, 204);
// Bright green is unreadable on the busy grey; a dark green keeps the rows legible.
const QColor kBusyText(0, 96, 0);
// leech reports every 5 %; a third of a second keeps up with a fast drive.
constexpr int kProgressRefreshMs = 300;
// The names panel stands to the right of the controls, which keep their
// places; the window grows by its width.
constexpr int kNamesPanelLeft = 645;
constexpr int kNamesPanelWidth = 540;

// The picture on Scan and Leech: a silver disc with a rainbow sheen, the
// clamping ring and the hole.
QIcon compactDiscIcon() {
  QPixmap picture(24, 24);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QConicalGradient sheen(12, 12, 60);
  sheen.setColorAt(0.00, QColor(214, 214, 222));
  sheen.setColorAt(0.15, QColor(255, 236, 190));
  sheen.setColorAt(0.30, QColor(186, 216, 255));
  sheen.setColorAt(0.50, QColor(232, 232, 238));
  sheen.setColorAt(0.65, QColor(255, 208, 236));
  sheen.setColorAt(0.80, QColor(196, 255, 214));
  sheen.setColorAt(1.00, QColor(214, 214, 222));
  painter.setPen(QPen(QColor(96, 96, 108), 1));
  painter.setBrush(sheen);
  painter.drawEllipse(QRectF(1.5, 1.5, 21, 21));
  painter.setBrush(QColor(240, 240, 244));
  painter.drawEllipse(QPointF(12, 12), 5, 5);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.drawEllipse(QPointF(12, 12), 2, 2);
  return QIcon(picture);
}

void setTextColours(QWidget* widget, const QColor& text, const QColor& background) {
  QPalette palette = widget->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Base, background);
  }
  widget->setPalette(palette);
}

}  // namespace

TFormCD::TFormCD(TFormCDParts parts, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFormCD>()), parts_(std::move(parts)),
      naming_({parts_.settings, names_, lookupThread_, *this,
               [this](const std::vector<int>& tracks) { namesPanel_->setTracks(tracks); },
               [this](const DiscFacts& facts) { proof_.discKnown(facts); }}),
      proof_({parts_.settings, names_, lookupThread_,
              [this] {
                if (namesPanel_) namesPanel_->showProof();
              }}),
      LeechScanTimer_([this] { LeechScanTimerOnTimer(); }), LeechGrabTimer_([this] { LeechGrabTimerOnTimer(); }),
      loop_({parts_.settings, listing_, parts_.sessions, parts_.messages, LeechScanTimer_, LeechGrabTimer_, *this,
             parts_.encodingList, parts_.encodingRun}) {
  static const bool accessibleAsWindow = (QAccessible::installFactory(cdWindowAccessible), true);
  (void)accessibleAsWindow;
  ui_->setupUi(this);
  // A title bar and a minimise button: Cancel is the way to close it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(10);
  fixed.setBold(false);
  ui_->ListBox1->setFont(fixed);
  setTextColours(ui_->ListBox1, kListText, kIdleBackground);
  setTextColours(ui_->EditBaseName, kListText, Qt::black);
  // The base name field's own edit menu would hide the window's menu there.
  ui_->EditBaseName->setContextMenuPolicy(Qt::NoContextMenu);
  const QIcon disc = compactDiscIcon();
  ui_->BitBtn1->setIcon(disc);
  ui_->BitBtnLeech->setIcon(disc);

  listing_.setOnChanged([this] { showListing(); });
  namesPanel_ = new DiscNamesPanel(names_, this);
  namesPanel_->setObjectName(QStringLiteral("DiscNamesPanel"));
  // Regular like the option groups: names in bold would shout.
  QFont regular = font();
  regular.setBold(false);
  namesPanel_->setFont(regular);
  namesPanel_->setGeometry(kNamesPanelLeft, ui_->ListBox1->y(), kNamesPanelWidth,
                           ui_->ProgressGrab->geometry().bottom() - ui_->ListBox1->y() + 1);
  setFixedSize(kNamesPanelLeft + kNamesPanelWidth + ui_->ListBox1->x(), height());
  names_.setOnChanged([this] { namesPanel_->showNames(); });
  connect(namesPanel_->chooseReleaseButton(), &QPushButton::clicked, this, [this] { naming_.chooseAgain(); });
  namesPanel_->setProofTexts([this](int track) { return proof_.trackText(track); },
                             [this] { return proof_.discLine(); });
  bindControls();
  progressRefresh_.setInterval(kProgressRefreshMs);
  connect(&progressRefresh_, &QTimer::timeout, this, &TFormCD::showGrabProgress);
  showGrabProgress();  // the idle row, with no bar
  // Told on the launcher's thread; the loop hears of it on this one.
  sessionListener_ = parts_.sessions.AddSessionEndedListener(
      [this, ui = uiThread_.poster()](std::uint16_t session) mutable {
        ui.post([this, session] { loop_.sessionEnded(session); });
      });
}

TFormCD::~TFormCD() { parts_.sessions.RemoveSessionEndedListener(sessionListener_); }

void TFormCD::bindControls() {
  connect(ui_->ButtonCacel, &QPushButton::clicked, this, &TFormCD::ButtonCacelOnClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormCD::BitBtn1OnClick);
  connect(ui_->BitBtnLeech, &QPushButton::clicked, this, &TFormCD::ButtonCloseOnClick);
  connect(ui_->RadioButtonAllTracks, &QRadioButton::clicked, this, &TFormCD::RadioButtonAllTracksOnClick);
  connect(ui_->MenuItem1, &QAction::triggered, this, &TFormCD::MenuItem1OnClick);
  connect(ui_->MenuItem2, &QAction::triggered, this, &TFormCD::MenuItem2OnClick);
  connect(ui_->MenuItem6, &QAction::triggered, this, &TFormCD::MenuItem6OnClick);
  connect(ui_->MenuItem7, &QAction::triggered, this, &TFormCD::MenuItem7OnClick);
  connect(ui_->MenuItem8, &QAction::triggered, this, &TFormCD::MenuItem8OnClick);
  connect(ui_->MenuItem9, &QAction::triggered, this, &TFormCD::MenuItem9OnClick);
  connect(ui_->MenuItem10, &QAction::triggered, this, &TFormCD::MenuItem10OnClick);
  connect(ui_->MenuItem11, &QAction::triggered, this, &TFormCD::MenuItem11OnClick);
  connect(ui_->ListBox1, &QListWidget::itemSelectionChanged, this, &TFormCD::takeSelection);
}

// ---- the loop's view of the window

void TFormCD::ENABLEUI() {
  ui_->BitBtnLeech->setEnabled(true);
  ui_->BitBtn1->setEnabled(true);
  ui_->GroupBox1->setEnabled(true);
  ui_->GroupBox2->setEnabled(true);
  setTextColours(ui_->ListBox1, kListText, kIdleBackground);
  ui_->ListBox1->setEnabled(true);
  ui_->LedCD->SetLedCondition(false);
  ui_->MenuItem10->setEnabled(false);
  ui_->MenuItem11->setEnabled(false);
  ui_->MenuItem1->setEnabled(true);
  ui_->MenuItem2->setEnabled(true);
  progressRefresh_.stop();
  showGrabProgress();
}

void TFormCD::DISABLEUI() {
  ui_->LedCD->SetLedCondition(true);
  ui_->BitBtnLeech->setEnabled(false);
  ui_->BitBtn1->setEnabled(false);
  ui_->GroupBox1->setEnabled(false);
  ui_->GroupBox2->setEnabled(false);
  setTextColours(ui_->ListBox1, kBusyText, kBusyBackground);
  ui_->ListBox1->setEnabled(false);
  ui_->MenuItem10->setEnabled(true);
  // A query has no track to finish; "Now" is the way to stop it.
  ui_->MenuItem11->setEnabled(!loop_.querying());
  // The loop refuses a query while it is busy.
  ui_->MenuItem1->setEnabled(false);
  ui_->MenuItem2->setEnabled(false);
  progressRefresh_.start();
  showGrabProgress();
}

void TFormCD::showGrabProgress() {
  // A scan is busy too, but its output is a listing, not a grab's lines.
  // Once a track is grabbed and being encoded, its grab's last line (100%)
  // would say nothing of what goes on: the row says so instead.
  std::optional<LeechProgress> progress;
  const bool active = progressRefresh_.isActive() && loop_.grabbing();
  const bool encoding = active && loop_.encodingGrabbedTrack();
  if (active && !encoding) progress = ReadLeechProgress(parts_.settings.StartDir);
  // No bar but while grabbing: an empty one looks like a text field.
  ui_->ProgressGrab->setVisible(active);
  ui_->ProgressGrab->setValue(progress ? progress->percent : 0);
  ui_->ProgressGrab->setTextVisible(progress.has_value());
  QString text;
  if (encoding)
    text = QStringLiteral("Track %1: encoding").arg(parts_.settings.LeechSet.CurrentTrack);
  else if (progress)
    text = QStringLiteral("Track %1: %2%").arg(progress->track).arg(progress->percent);
  QLabel* label = ui_->LabelGrabTrack;
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width()));
  label->setToolTip(text);
}

void TFormCD::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string TFormCD::baseName() const { return QFile::encodeName(ui_->EditBaseName->text()).toStdString(); }

AfterGrab TFormCD::afterGrabMode() const {
  if (ui_->RadioButtonAutoEncode->isChecked()) return AfterGrab::AutoEncode;
  if (ui_->RadioButtonJustGrab->isChecked()) return AfterGrab::JustGrab;
  return AfterGrab::AddToEncodingList;
}

bool TFormCD::allTracksChosen() const { return ui_->RadioButtonAllTracks->isChecked(); }

void TFormCD::discListed() {
  proof_.clear();
  naming_.discScanned();
}

std::vector<std::string> TFormCD::grabTags(int track) const { return naming_.grabTags(track); }

EntryOutput TFormCD::trackOutput(int track) const { return naming_.trackOutput(track); }

void TFormCD::trackHandedOn(const std::string& mp3Path, const EntryOutput& output) {
  naming_.saveCoverBeside(mp3Path, output);
  proof_.trackHandedOn(parts_.settings.LeechSet.CurrentTrack, mp3Path);
}

int TFormCD::readOffset() const { return proof_.readOffset(); }

void TFormCD::trackGrabbed(int track, const std::string& file, const std::string& leechOutput) {
  proof_.trackGrabbed(track, file, leechOutput);
}

void TFormCD::grabRunEnded(const std::string& baseName, const std::string& switches, int readOffset) {
  proof_.grabRunEnded(baseName, switches, readOffset);
}

void TFormCD::chooseRelease(const std::vector<ReleaseMatch>& releases, std::function<void(int index)> chosen) {
  auto* dialog = new ReleaseChoiceDialog(releases, this);
  dialog->setObjectName(QStringLiteral("ReleaseChoiceDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [dialog, chosen] { chosen(dialog->pickedRelease()); });
  // Not modal: it comes by itself after a scan, and a grab may be going,
  // whose "Stop Leeching" must stay within reach.
  dialog->setWindowModality(Qt::NonModal);
  dialog->show();
}

bool TFormCD::autoEncodeSelected() const { return ui_->RadioButtonAutoEncode->isChecked(); }

// ---- the window

void TFormCD::ButtonCacelOnClick() {
  windowOpen_ = false;
  hide();
}

void TFormCD::closeEvent(QCloseEvent* event) {
  ButtonCacelOnClick();
  event->accept();
}

void TFormCD::contextMenuEvent(QContextMenuEvent* event) {
  ui_->LeechPopupMenu->popup(event->globalPos());
  event->accept();
}

// ---- the list

void TFormCD::showListing() {
  QListWidget* list = ui_->ListBox1;
  showingListing_ = true;
  const int rows = static_cast<int>(listing_.count());
  // Rows are only ever appended or all cleared; anything else is drawn anew.
  bool sameStart = list->count() <= rows;
  for (int i = 0; sameStart && i < list->count(); ++i)
    sameStart = list->item(i)->text() == QString::fromStdString(listing_.row(static_cast<std::size_t>(i)));
  if (!sameStart) list->clear();
  if (list->count() < rows) {
    QStringList added;
    for (int i = list->count(); i < rows; ++i) added.append(QString::fromStdString(listing_.row(static_cast<std::size_t>(i))));
    list->addItems(added);
  }

  // Left alone when it already agrees, so a selection the user is still
  // making (an anchor for Shift) is not disturbed.
  bool agrees = true;
  for (int i = 0; agrees && i < rows; ++i) agrees = list->item(i)->isSelected() == listing_.isSelected(static_cast<std::size_t>(i));
  if (!agrees) {
    QItemSelection selection;
    for (int i = 0; i < rows; ++i) {
      if (!listing_.isSelected(static_cast<std::size_t>(i))) continue;
      int last = i;
      while (last + 1 < rows && listing_.isSelected(static_cast<std::size_t>(last + 1))) ++last;
      selection.select(list->model()->index(i, 0), list->model()->index(last, 0));
      i = last;
    }
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  showingListing_ = false;
}

void TFormCD::takeSelection() {
  if (showingListing_) return;
  QListWidget* list = ui_->ListBox1;
  const int rows = std::min(list->count(), static_cast<int>(listing_.count()));
  const TrackListing::ChangeBatch oneRedraw(listing_);
  for (int i = 0; i < rows; ++i) listing_.setSelected(static_cast<std::size_t>(i), list->item(i)->isSelected());
}

}  // namespace tonvik
