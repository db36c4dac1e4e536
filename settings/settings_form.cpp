#include "settings/settings_form.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include "base/message_boxes.h"
#include "base/optical_drives.h"
#include "base/short_string.h"
#include "settings/chosen_paths.h"
#include "settings/drive_choices.h"
#include "settings/encoder_jobs.h"
#include "settings/settings_file_dialogs.h"
#include "settings/settings_gaps.h"
#include "ui_settings_form.h"

namespace tonvik {
namespace {


QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Only "Save" closes the first-run dialog: when it fails, Escape is the
// way on, and nothing else on the screen says so.
constexpr const char* kFirstRunWayOn =
    "\n\rPress Escape or close this dialog to go on with the default settings for this run; nothing is saved.";

// Where a chooser opens: the directory a setting names now, or the one
// holding the file it names (a program, a disc image), else home. A drive's
// /dev is no place to look for anything.
std::string startDirectoryFor(const std::string& current) {
  // A regular file gives its parent, so /opt/enc/l3enc opens in /opt/enc. A device node such as
  // /dev/sr0 is neither file nor directory and falls through to home, as does a path that no
  // longer exists.
  const QFileInfo info(fromPath(current));
  if (!current.empty() && info.isDir()) return DirectoryText(current);
  if (!current.empty() && info.isFile()) return DirectoryText(toPath(info.absolutePath()));
  return DirectoryText(toPath(QDir::homePath()));
}

}  // namespace

TSettingsForm::TSettingsForm(LiveSettings& live, DefaultPlaces places, SettingsFormSeams seams, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TSettingsForm>()), live_(live), places_(std::move(places)),
      seams_(std::move(seams)) {
  ui_->setupUi(this);
  // A fixed dialog with a title and nothing to close it by but its buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // ownChoosers_ keeps the default choosers alive while seams_ points at them. The messages seam
  // gets no default here, so the caller has to supply it: refused servers, failed saves and path
  // warnings go through it.
  if (!seams_.choosers) {
    ownChoosers_ = std::make_unique<SettingsFileDialogs>(this);
    seams_.choosers = ownChoosers_.get();
  }
  if (!seams_.listDrives) seams_.listDrives = ListOpticalDrives;

  QSlider* const sliders[] = {ui_->TrackBar1, ui_->TrackBar2, ui_->TrackBar3, ui_->TrackBar4,
                              ui_->TrackBar5, ui_->TrackBar6, ui_->TrackBar7};
  // Ranges come before showTrackBars below: a QSlider starts with 0 to 99 and would cut positions
  // outside that. The array has to follow the order of LeechBar, whose value is the index.
  for (int i = 0; i < kLeechBarCount; ++i) {
    const BarRange range = RangeOf(static_cast<LeechBar>(i));
    sliders[i]->setRange(range.min, range.max);
    sliders[i]->setTickInterval(range.tickInterval);
    // With a page step of 0, Page Up and Page Down would not move the bar, so a tick interval of 0
    // gives a step of 1.
    sliders[i]->setPageStep(range.tickInterval > 0 ? range.tickInterval : 1);
  }
  QFont name = ui_->LabelProgramName->font();
  name.setPointSizeF(name.pointSizeF() * 2.6);
  name.setBold(true);
  name.setUnderline(true);
  ui_->LabelProgramName->setFont(name);
  // The project's one version, as --version and the package give it.
  ui_->LabelVersion->setText(QStringLiteral("Version " TONVIK_VERSION));
  // The path fields show what the "..." choosers set, and check, and take
  // no typing: on the dialog's own background they do not pass for fields
  // to type in, and their text can still be selected and copied.
  for (QLineEdit* path : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) {
    QPalette palette = path->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setBrush(group, QPalette::Base, palette.brush(group, QPalette::Window));
    path->setPalette(palette);
  }
  QString fields;
  // In "%%1%" the middle %1 is the place marker, so a field called title comes out as %title%. A
  // blank goes before each field but the first.
  for (const char* field : kNamePatternFields) fields += (fields.isEmpty() ? "" : " ") + QString("%%1%").arg(field);
  ui_->LabelNamePatternFields->setText(QStringLiteral("Fields for a pattern: ") + fields +
                                       QStringLiteral(". A \"/\" makes a folder. Empty: base name and track number."));
  showTrackBars();
  bindControls();
}

TSettingsForm::~TSettingsForm() { *alive_ = false; }

void TSettingsForm::bindControls() {
  connect(ui_->Button1, &QPushButton::clicked, this, &TSettingsForm::Button1OnClick);
  connect(ui_->Button7, &QPushButton::clicked, this, &TSettingsForm::Button7OnClick);
  connect(ui_->Button2, &QPushButton::clicked, this, &TSettingsForm::Button2OnClick);
  connect(ui_->Button3, &QPushButton::clicked, this, &TSettingsForm::Button3OnClick);
  connect(ui_->Button4, &QPushButton::clicked, this, &TSettingsForm::Button4OnClick);
  connect(ui_->Button3Path, &QPushButton::clicked, this, &TSettingsForm::Button3PathOnClick);
  connect(ui_->Button5, &QPushButton::clicked, this, &TSettingsForm::Button5OnClick);
  connect(ui_->Button6OutPath, &QPushButton::clicked, this, &TSettingsForm::Button6OutPathOnClick);
  connect(ui_->Button7TempPath, &QPushButton::clicked, this, &TSettingsForm::Button7TempPathOnClick);
  // Button4Path and Button5Path belong to encoders Tonvik does not drive:
  // they stay, greyed with their rows, and do nothing.
  connect(ui_->RadioMode1FullScreen, &QRadioButton::toggled, this, &TSettingsForm::RadioMode1OnClick);
  connect(ui_->RadioMode2Background, &QRadioButton::toggled, this, &TSettingsForm::RadioMode2OnClick);
  connect(ui_->CheckBoxBeep, &QCheckBox::toggled, this, &TSettingsForm::CheckBoxBeepOnClick);
  connect(ui_->CheckBoxLowPriority, &QCheckBox::toggled, this, &TSettingsForm::CheckBoxLowPriorityOnClick);
  connect(ui_->SpinEncoderJobs, &QSpinBox::valueChanged, this, &TSettingsForm::SpinEncoderJobsOnChange);
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TSettingsForm::CheckBox1OnClick);
  connect(ui_->CheckBox2, &QCheckBox::toggled, this, &TSettingsForm::CheckBox2OnClick);
  connect(ui_->CheckBoxRawOutput, &QCheckBox::toggled, this, &TSettingsForm::CheckBoxRawOutputOnClick);
  connect(ui_->DriveComboBox1, &QComboBox::activated, this, &TSettingsForm::DriveComboBox1OnChange);
  connect(ui_->Notebook, &QTabWidget::currentChanged, this, &TSettingsForm::NotebookOnChange);
  connect(ui_->CheckBoxLookUpOnline, &QCheckBox::toggled, this, &TSettingsForm::CheckBoxLookUpOnlineOnClick);
  connect(ui_->EditMusicBrainzServer, &QLineEdit::editingFinished, this,
          &TSettingsForm::EditMusicBrainzServerOnExit);
  connect(ui_->EditGnuDbServer, &QLineEdit::editingFinished, this, &TSettingsForm::EditGnuDbServerOnExit);
  connect(ui_->EditCoverArtServer, &QLineEdit::editingFinished, this, &TSettingsForm::EditCoverArtServerOnExit);
  connect(ui_->EditAccurateRipServer, &QLineEdit::editingFinished, this,
          &TSettingsForm::EditAccurateRipServerOnExit);
  connect(ui_->EditCtdbServer, &QLineEdit::editingFinished, this, &TSettingsForm::EditCtdbServerOnExit);
  connect(ui_->SpinReadOffset, &QSpinBox::valueChanged, this, &TSettingsForm::SpinReadOffsetOnChange);
  connect(ui_->ButtonFindOffset, &QPushButton::clicked, this, &TSettingsForm::ButtonFindOffsetOnClick);
  connect(ui_->EditContact, &QLineEdit::textEdited, this, &TSettingsForm::EditContactOnChange);
  connect(ui_->EditNamePattern, &QLineEdit::textEdited, this, &TSettingsForm::EditNamePatternOnChange);
  connect(ui_->TrackBar1, &QSlider::valueChanged, this, &TSettingsForm::TrackBar1OnChange);
  connect(ui_->TrackBar2, &QSlider::valueChanged, this, &TSettingsForm::TrackBar2OnChange);
  connect(ui_->TrackBar3, &QSlider::valueChanged, this, &TSettingsForm::TrackBar3OnChange);
  connect(ui_->TrackBar4, &QSlider::valueChanged, this, &TSettingsForm::TrackBar4OnChange);
  connect(ui_->TrackBar5, &QSlider::valueChanged, this, &TSettingsForm::TrackBar5OnChange);
  connect(ui_->TrackBar6, &QSlider::valueChanged, this, &TSettingsForm::TrackBar6OnChange);
  connect(ui_->TrackBar7, &QSlider::valueChanged, this, &TSettingsForm::TrackBar7OnChange);
}

bool TSettingsForm::ShowSettings(int page, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc) {
  if (working_) return false;  // already open: a modal dialog opens once
  working_ = std::make_unique<WorkingCopies>();
  encoder.CopyTo(working_->encoder);
  env.CopyTo(working_->env);
  leech.CopyTo(working_->leech);
  disc.CopyTo(working_->disc);
  working_->offsets = live_.DriveOffsets;
  ++opening_;
  identities_.clear();
  identifying_.clear();
  findingFor_.reset();
  findStatus_.clear();
  findStatusFor_.clear();
  drivesFound_ = seams_.listDrives();
  // Save and Use Now take what the server fields show, so they show the
  // working copy from the start, whichever page opens.
  fillDiscs();

  page = std::clamp(page, 0, kSettingsPageCount - 1);
  if (ui_->Notebook->currentIndex() == page)
    fillPage(page);
  else
    ui_->Notebook->setCurrentIndex(page);  // fills it
  const bool accepted = exec() == QDialog::Accepted;
  if (accepted) {
    working_->env.DeriveOutPathSlashed();
    working_->encoder.CopyTo(encoder);
    working_->env.CopyTo(env);
    working_->leech.CopyTo(leech);
    working_->disc.CopyTo(disc);
    live_.DriveOffsets = working_->offsets;
  }
  working_.reset();
  return accepted;
}

void TSettingsForm::ShowSettings(int page) {
  ShowSettings(page, live_.EncoderSet, live_.EnvSet, live_.LeechSet, live_.DiscSet);
}

// With Button2 and Button7 hidden, Escape still rejects through QDialog. The flag also makes a
// failed save add the hint about that way out.
void TSettingsForm::setOnlySaveCloses(bool onlySave) {
  onlySaveCloses_ = onlySave;
  ui_->Button2->setVisible(!onlySave);
  ui_->Button7->setVisible(!onlySave);
}

// Writes the working copies, since the caller's records still hold the old values at this point.
// The qualified name is needed because plain WRITEINI would find this member. Call it only while
// working_ is set.
IniWriteResult TSettingsForm::WRITEINI() const {
  return tonvik::WRITEINI(live_.StartDir, working_->encoder, working_->env, working_->leech, working_->disc);
}

void TSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  fillPage(ui_->Notebook->currentIndex());
}

// The event comes on losing the activation as well as on gaining it; isActiveWindow keeps the
// refill to the gain.
void TSettingsForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Back from a chooser or a message box: show the page as the working
  // copies now stand.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) fillPage(ui_->Notebook->currentIndex());
}

// ---- the buttons below the notebook

void TSettingsForm::Button1OnClick() {
  if (!working_ || !takeServerEdits()) return;
  FillGapsForSave(working_->encoder, working_->env, working_->leech, places_);
  showPathGaps();
  IniWriteResult written = WRITEINI();
  if (written.ok)
    if (auto error = SaveDriveOffsets(live_.StartDir, working_->offsets)) written = {false, std::move(*error)};
  if (!written.ok) {
    // The dialog stays open with everything as it was set, so the user
    // can make room, choose "Use Now" or try again.
    seams_.messages->Inform(onlySaveCloses_ ? written.error + kFirstRunWayOn : written.error);
    return;
  }
  accept();
}

void TSettingsForm::Button7OnClick() {
  if (!working_ || !takeServerEdits()) return;
  FillGapsForUseNow(working_->encoder, working_->env, places_);
  showPathGaps();
  accept();
}

void TSettingsForm::Button2OnClick() { reject(); }

void TSettingsForm::showPathGaps() {
  ui_->Edit1->setText(fromPath(working_->encoder.EncoderPath));
  ui_->Edit5->setText(fromPath(working_->env.OutPath));
  ui_->Edit6->setText(fromPath(working_->leech.TempPath));
}

// ---- the page fill

void TSettingsForm::NotebookOnChange(int page) { fillPage(page); }

void TSettingsForm::fillPage(int page) {
  if (!working_) return;
  switch (page) {
    case kGeneralPage: fillGeneral(); break;
    case kLeechPage: fillLeech(); break;
    case kPathsPage: fillPaths(); break;
    case kDiscsPage:
      fillDiscs();
      showDriveOffset();
      break;
    default: break;  // "About" shows nothing of the settings
  }
}

void TSettingsForm::fillGeneral() {
  const TEnvSet& env = working_->env;
  // Without the blockers the slots would write into the record env refers to, halfway through the
  // fill. setMaximum could then cut EncoderJobs to the core count before the value is read below.
  const QSignalBlocker b1(ui_->RadioMode1FullScreen), b2(ui_->RadioMode2Background), b3(ui_->CheckBoxBeep),
      b4(ui_->CheckBoxLowPriority), b5(ui_->SpinEncoderJobs);
  QRadioButton* const encoders[] = {ui_->RadioEncoderOS2, ui_->RadioEncoderDOS, ui_->RadioEncoderToMPG};
  // Numbers above 2 select the last button: 7 gives index 2, which stays inside the array.
  encoders[std::min<int>(env.Encoder, 2)]->setChecked(true);
  (env.FullScreen ? ui_->RadioMode1FullScreen : ui_->RadioMode1Window)->setChecked(true);
  (env.Background ? ui_->RadioMode2Background : ui_->RadioMode2Foreground)->setChecked(true);
  ui_->CheckBoxBeep->setChecked(env.Beep);
  ui_->CheckBoxLowPriority->setChecked(env.LowPriority);
  // The cores are asked again on every opening: the process may have
  // been moved to fewer since the file was read.
  const int cores = AvailableCores();
  // The maximum goes first, or setValue would be held to the old one. With 8 jobs stored and 4
  // cores, the box shows at most 4 while the record keeps 8 until the user changes the box.
  ui_->SpinEncoderJobs->setMaximum(cores);
  ui_->SpinEncoderJobs->setValue(ClampEncoderJobs(env.EncoderJobs, cores));
  showDriveChoices();
}

void TSettingsForm::showDriveChoices() {
  QComboBox* box = ui_->DriveComboBox1;
  const QSignalBlocker blocker(box);
  box->clear();
  const std::string& current = working_->leech.CDDrive;
  for (const std::string& drive : DriveChoices(drivesFound_, current)) {
    box->addItem(fromPath(drive), fromPath(drive));
    if (drive == current) box->setCurrentIndex(box->count() - 1);
  }
  box->addItem(QStringLiteral("Disc image file..."));  // no data: opens the chooser
  // A combo box selects the first item added to an empty list by itself. With no drive set, that
  // would show a choice the working copy does not hold.
  if (current.empty()) box->setCurrentIndex(-1);
}

void TSettingsForm::fillLeech() {
  // Unlike the other page fills this one also writes to the working copy, because moving the bars
  // stores their values in the fields. It comes first so that everything shown below is the
  // adjusted value.
  bars_.fill(working_->leech);
  showTrackBars();
  const TLeechSet& leech = working_->leech;
  const QSignalBlocker b1(ui_->CheckBox1), b2(ui_->CheckBox2), b3(ui_->CheckBoxRawOutput);
  ui_->CheckBox1->setChecked(leech.AbortOnJitter);
  ui_->CheckBox2->setChecked(leech.OverrideDetection);
  ui_->CheckBoxRawOutput->setChecked(leech.RawOutput);
}

void TSettingsForm::fillPaths() {
  ui_->Edit1->setEnabled(true);
  QWidget* const undriven[] = {ui_->Edit2, ui_->Button4Path, ui_->Edit3, ui_->Button5Path};
  for (QWidget* widget : undriven) widget->setEnabled(false);
  ui_->Edit1->setText(fromPath(working_->encoder.EncoderPath));
  ui_->Edit4->setText(fromPath(working_->leech.LeechPath));
  ui_->Edit5->setText(fromPath(working_->env.OutPath));
  ui_->Edit6->setText(fromPath(working_->leech.TempPath));
}

void TSettingsForm::fillDiscs() {
  const TDiscSet& disc = working_->disc;
  const QSignalBlocker b1(ui_->CheckBoxLookUpOnline);
  ui_->CheckBoxLookUpOnline->setChecked(disc.LookUpOnline);
  // Text from the file goes in as it is: fromStdString keeps any UTF-8.
  ui_->EditMusicBrainzServer->setText(QString::fromStdString(disc.MusicBrainzServer));
  ui_->EditGnuDbServer->setText(QString::fromStdString(disc.GnuDbServer));
  ui_->EditCoverArtServer->setText(QString::fromStdString(disc.CoverArtServer));
  ui_->EditAccurateRipServer->setText(QString::fromStdString(disc.AccurateRipServer));
  ui_->EditCtdbServer->setText(QString::fromStdString(disc.CtdbServer));
  ui_->EditContact->setText(QString::fromStdString(disc.Contact));
  ui_->EditNamePattern->setText(QString::fromStdString(disc.NamePattern));
  showLookUpOnline();
}

// ---- "General"

void TSettingsForm::RadioMode1OnClick() {
  if (working_) working_->env.FullScreen = ui_->RadioMode1FullScreen->isChecked();
}
void TSettingsForm::RadioMode2OnClick() {
  if (working_) working_->env.Background = ui_->RadioMode2Background->isChecked();
}
void TSettingsForm::CheckBoxBeepOnClick() {
  if (working_) working_->env.Beep = ui_->CheckBoxBeep->isChecked();
}
void TSettingsForm::CheckBoxLowPriorityOnClick() {
  if (working_) working_->env.LowPriority = ui_->CheckBoxLowPriority->isChecked();
}

void TSettingsForm::SpinEncoderJobsOnChange(int jobs) {
  if (working_) working_->env.EncoderJobs = jobs;
}

void TSettingsForm::DriveComboBox1OnChange(int index) {
  if (!working_) return;
  const QVariant drive = ui_->DriveComboBox1->itemData(index);
  if (drive.isValid()) {
    working_->leech.CDDrive = toPath(drive.toString());
    return;
  }
  // A disc image read as if it were a drive.
  if (const auto image = seams_.choosers->chooseDiscImage(startDirectoryFor(working_->leech.CDDrive)))
    working_->leech.CDDrive = *image;
  // After a cancel the box still stands on the disc image entry; rebuilding it selects by the
  // working copy again.
  showDriveChoices();
}

// ---- "Leech"

void TSettingsForm::TrackBarOnChange(LeechBar bar, int position) {
  // One move may shift neighbouring bars too, so bars_ settles the positions first and then all
  // seven sliders are set from it, the dragged one included.
  if (!working_) return;
  bars_.move(bar, position, working_->leech);
  showTrackBars();
}

// Mirrors bars_ into the sliders and their boxes. Unblocked, each setValue that changes a slider
// would start another TrackBarOnChange in the middle of the loop.
void TSettingsForm::showTrackBars() {
  QSlider* const sliders[] = {ui_->TrackBar1, ui_->TrackBar2, ui_->TrackBar3, ui_->TrackBar4,
                              ui_->TrackBar5, ui_->TrackBar6, ui_->TrackBar7};
  QLineEdit* const boxes[] = {ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10, ui_->Edit11, ui_->Edit12};
  for (int i = 0; i < kLeechBarCount; ++i) {
    const QSignalBlocker blocker(sliders[i]);
    const int position = bars_.position(static_cast<LeechBar>(i));
    sliders[i]->setValue(position);
    // Six boxes serve seven bars: index 6, the buffer, would be past the end of the array. Its own
    // field shows the size from the record, not the position.
    if (i < 6) boxes[i]->setText(QString::number(position));
  }
  if (working_) ui_->EditBuffer->setText(QString::number(working_->leech.BufferSize));
}

void TSettingsForm::CheckBox1OnClick() {
  if (working_) working_->leech.AbortOnJitter = ui_->CheckBox1->isChecked();
}
void TSettingsForm::CheckBox2OnClick() {
  if (working_) working_->leech.OverrideDetection = ui_->CheckBox2->isChecked();
}
void TSettingsForm::CheckBoxRawOutputOnClick() {
  if (working_) working_->leech.RawOutput = ui_->CheckBoxRawOutput->isChecked();
}

void TSettingsForm::Button3OnClick() {
  if (!working_) return;
  bars_.restoreDefaults(working_->leech);
  fillLeech();
}

void TSettingsForm::Button4OnClick() {
  if (!working_) return;
  // Without a help viewer in the seams the code is ENOSYS, so the user gets the same error box as
  // for a failed start.
  const int code = seams_.startHelpViewer ? seams_.startHelpViewer(LeechManualPath(working_->leech.LeechPath)) : ENOSYS;
  if (code != 0)
    seams_.messages->Inform("Error - Something went wrong with Leech Help!\n\rError Code: " + std::to_string(code));
}

// ---- "Discs"

void TSettingsForm::showLookUpOnline() {
  // With the lookups off the servers and the contact are not used; the
  // naming pattern still is, from the disc's own CD-Text.
  QWidget* const onlineOnly[] = {ui_->EditMusicBrainzServer,  ui_->EditGnuDbServer,   ui_->EditCoverArtServer,
                                 ui_->EditAccurateRipServer,  ui_->EditCtdbServer,    ui_->EditContact,
                                 ui_->LabelMusicBrainzServer, ui_->LabelGnuDbServer,  ui_->LabelCoverArtServer,
                                 ui_->LabelAccurateRipServer, ui_->LabelCtdbServer,   ui_->LabelContact};
  for (QWidget* online : onlineOnly)
    online->setEnabled(ui_->CheckBoxLookUpOnline->isChecked());
}

void TSettingsForm::CheckBoxLookUpOnlineOnClick() {
  if (working_) working_->disc.LookUpOnline = ui_->CheckBoxLookUpOnline->isChecked();
  showLookUpOnline();
}

void TSettingsForm::EditContactOnChange() {
  if (working_) working_->disc.Contact = ui_->EditContact->text().toStdString();
}

void TSettingsForm::EditNamePatternOnChange() {
  if (working_) working_->disc.NamePattern = ui_->EditNamePattern->text().toStdString();
}

namespace {

// Ties a server's line edit to its string in the working copies. The pointers are borrowed and the
// rows are built anew for each call, since working_ is replaced with each opening.
struct ServerField {
  QLineEdit* edit;
  std::string* field;
  const char* name;
};

}  // namespace

bool TSettingsForm::ServerEditOnExit(DiscServer server) {
  if (!working_) return true;
  const ServerField fields[] = {{ui_->EditMusicBrainzServer, &working_->disc.MusicBrainzServer, "MusicBrainz"},
                                {ui_->EditGnuDbServer, &working_->disc.GnuDbServer, "GnuDB"},
                                {ui_->EditCoverArtServer, &working_->disc.CoverArtServer, "Cover Art Archive"},
                                {ui_->EditAccurateRipServer, &working_->disc.AccurateRipServer, "AccurateRip"},
                                {ui_->EditCtdbServer, &working_->disc.CtdbServer, "CTDB"}};
  const ServerField& f = fields[static_cast<int>(server)];
  const std::string typed = f.edit->text().trimmed().toStdString();
  if (typed == *f.field) return true;
  if (IsServerUrl(typed)) {
    *f.field = typed;
    f.edit->setText(QString::fromStdString(typed));
    return true;
  }
  // Put back first: the box runs the event loop, and leaving the field
  // for it must not ask again.
  f.edit->setText(QString::fromStdString(*f.field));
  seams_.messages->Inform(CutShortString(std::string(f.name) + " server \"" + typed +
                                         "\" is no server address: it must begin with http:// or https://!"));
  return false;
}

bool TSettingsForm::takeServerEdits() {
  bool allTaken = true;
  for (const DiscServer server :
       {DiscServer::MusicBrainz, DiscServer::GnuDb, DiscServer::CoverArt, DiscServer::AccurateRip, DiscServer::Ctdb})
    allTaken = ServerEditOnExit(server) && allTaken;
  return allTaken;
}

// ---- "Discs": the drive's read offset

const DriveIdentity* TSettingsForm::namedDrive() const {
  if (!working_) return nullptr;
  const auto known = identities_.find(working_->leech.CDDrive);
  if (known == identities_.end()) return nullptr;
  const DriveIdentity& identity = known->second;
  return identity.error.empty() && !identity.image ? &identity : nullptr;
}

void TSettingsForm::showDriveOffset() {
  if (!working_) return;
  const std::string drive = working_->leech.CDDrive;
  const DriveOffsetTools& tools = seams_.driveOffsetTools;
  if (tools.identify && !drive.empty() && !identities_.contains(drive) && !identifying_.contains(drive)) {
    identifying_.insert(drive);
    tools.identify(drive, [this, alive = alive_, opening = opening_, drive](DriveIdentity identity) {
      if (!*alive || opening != opening_ || !working_) return;
      identifying_.erase(drive);
      identities_[drive] = std::move(identity);
      if (ui_->Notebook->currentIndex() == kDiscsPage) showDriveOffset();
    });
  }
  const auto known = identities_.find(drive);

  QString name;
  if (drive.empty())
    name = QStringLiteral("no drive chosen (\"General\" page)");
  else if (!tools.identify)
    name = QStringLiteral("cannot be asked for its name here");
  else if (known == identities_.end())
    name = QStringLiteral("asking the drive...");
  else if (!known->second.error.empty())
    name = QString::fromStdString(CutShortString("not known: " + known->second.error));
  else
    name = QString::fromStdString(DriveIdentityText(known->second));
  ui_->LabelDriveName->setText(name);

  // An offset is kept under the drive's name: without one there is
  // nowhere to keep it, and an image is read exactly as written.
  const DriveIdentity* const named = namedDrive();
  {
    const QSignalBlocker blocker(ui_->SpinReadOffset);
    ui_->SpinReadOffset->setValue(named ? working_->offsets.OffsetFor(named->vendor, named->model) : 0);
  }
  ui_->SpinReadOffset->setEnabled(named != nullptr);
  ui_->ButtonFindOffset->setEnabled(named && tools.find && !findingFor_);
  QString status = findStatusFor_ == drive ? QString::fromStdString(findStatus_) : QString();
  if (!tools.find)
    status = QStringLiteral("Finding the offset from a disc is not offered here; type it in.");
  if (!tools.identify)
    status = QStringLiteral("Neither the drive's name nor its offset can be asked for here.");
  ui_->LabelFindOffsetStatus->setText(status);
}

void TSettingsForm::SpinReadOffsetOnChange(int offset) {
  if (const DriveIdentity* named = namedDrive()) working_->offsets.set(named->vendor, named->model, offset);
}

void TSettingsForm::ButtonFindOffsetOnClick() {
  const DriveIdentity* named = namedDrive();
  if (!named || !seams_.driveOffsetTools.find || findingFor_) return;
  const std::string drive = working_->leech.CDDrive;
  findingFor_ = drive;
  findStatusFor_ = drive;
  findStatus_ = "Reading the disc in the drive at every shift...";
  showDriveOffset();
  seams_.driveOffsetTools.find(drive, [this, alive = alive_, opening = opening_, drive](OffsetSearchResult result) {
    if (!*alive || opening != opening_ || !working_) return;
    findingFor_.reset();
    findStatus_ = CutShortString(result.line);
    // Kept for the drive that was searched, even when the user has chosen
    // another one meanwhile.
    if (const DriveIdentity& searched = identities_[drive]; result.offset)
      working_->offsets.set(searched.vendor, searched.model, *result.offset);
    if (ui_->Notebook->currentIndex() == kDiscsPage) showDriveOffset();
  });
}

// ---- "Paths"

std::optional<std::string> TSettingsForm::chooseDirectory(const std::string& title, const std::string& current) {
  return seams_.choosers->chooseDirectory(title, startDirectoryFor(current));
}

void TSettingsForm::warn(const std::vector<std::string>& messages) {
  for (const std::string& text : messages) seams_.messages->Inform(text);
}

void TSettingsForm::Button3PathOnClick() {
  if (!working_) return;
  const auto dir = chooseDirectory("Set path to L3enc for OS2", working_->encoder.EncoderPath);
  if (!dir || !working_) return;
  // The user picks a directory but the setting names the program, so EncoderInDirectory turns one
  // into the other. On the next visit startDirectoryFor goes back from an existing file to its
  // directory.
  working_->encoder.EncoderPath = EncoderInDirectory(*dir);
  ui_->Edit1->setText(fromPath(working_->encoder.EncoderPath));
  // The path is already stored and shown when the warnings come up: they inform and do not undo
  // the choice.
  warn(EncoderPathWarnings(working_->encoder.EncoderPath));
}

void TSettingsForm::Button5OnClick() {
  if (!working_) return;
  const auto dir = chooseDirectory("Select Leech directory", working_->leech.LeechPath);
  if (!dir || !working_) return;
  working_->leech.LeechPath = DirectoryText(*dir);
  ui_->Edit4->setText(fromPath(working_->leech.LeechPath));
  warn(LeechPathWarnings(working_->leech.LeechPath));
}

void TSettingsForm::Button6OutPathOnClick() {
  if (!working_) return;
  const auto dir = chooseDirectory("Set OutPut directory", working_->env.OutPath);
  if (!dir || !working_) return;
  working_->env.OutPath = DirectoryText(*dir);
  ui_->Edit5->setText(fromPath(working_->env.OutPath));
}

void TSettingsForm::Button7TempPathOnClick() {
  if (!working_) return;
  const auto dir = chooseDirectory("Set temp directory fow CD-grabber", working_->leech.TempPath);
  if (!dir || !working_) return;
  working_->leech.TempPath = DirectoryText(*dir);
  // The working copy is changed first and the field is set from it, so the two agree without
  // waiting for the next page fill.
  ui_->Edit6->setText(fromPath(working_->leech.TempPath));
}

}  // namespace tonvik
