#include "encoding/main_form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include "encoding/encoder_progress.h"
#include "encoding/list_box_sync.h"
#include "encoding/list_editing.h"
#include "encoding/run_progress.h"
#include "encoding/session_windows.h"
#include "outside/leech_help.h"
#include "ui_main_form.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

// Tonvik's icon, the artwork the desktop's menu shows too. Its resource
// lives in a static library, so nothing would pull it in but this call,
// which Qt allows only outside a namespace.
static QIcon TonvikIcon() {
  Q_INIT_RESOURCE(tonvik_icons);
  QIcon icon;
  // Each picture in the resource folder joins the same icon, so Qt can pick the one that suits the
  // size it draws.
  for (const QFileInfo& picture : QDir(QStringLiteral(":/icons")).entryInfoList()) icon.addFile(picture.filePath());
  return icon;
}

namespace tonvik {
namespace {

// Green on black while idle; grey while a run holds the list. The dark
// green keeps the entries readable on grey.
constexpr const char* kIdleList = "QListWidget { background-color: black; color: #00ff00; }";
constexpr const char* kRunningList = "QListWidget { background-color: #cccccc; color: #006000; }";

// Often enough that the percentages seem to move; the encoder redraws its
// line five times a second.
constexpr int kProgressRefreshMs = 300;
constexpr const char* kJobSeparator = "   ";

// "NAME NN%" for each running job, side by side; each name is shortened in
// its middle to its share of the row, so every percentage stays in sight.
QString runningJobsText(const std::vector<std::pair<QString, QString>>& jobs, const QFontMetrics& metrics,
                        int width) {
  // Also keeps the division by the number of jobs below from dividing by zero.
  if (jobs.empty()) return {};
  const int n = static_cast<int>(jobs.size());
  // The separators come off first: three jobs in 300 pixels with a 9-pixel separator get (300 -
  // 18) / 3 = 94 each.
  const int share = (width - metrics.horizontalAdvance(QString::fromLatin1(kJobSeparator)) * (n - 1)) / n;
  QStringList parts;
  for (const auto& [name, percent] : jobs) {
    const QString suffix = percent.isEmpty() ? QString() : QStringLiteral(" ") + percent;
    // The percentage is paid for out of the share before the name is: of 94 pixels, a 24-pixel
    // suffix leaves 70. In a very narrow row the name's width stops at 0 instead of going
    // negative.
    parts << metrics.elidedText(name, Qt::ElideMiddle, std::max(0, share - metrics.horizontalAdvance(suffix))) + suffix;
  }
  return parts.join(QString::fromLatin1(kJobSeparator));
}

}  // namespace

// Builds the members in the order they need each other: timer, UI thread and session windows
// before the run, the popup menu before the first ENABLEUI. Signals are connected after setupUi,
// so the form's initial values set off no handler.
TMainForm::TMainForm(MainFormParts parts) : ui_(std::make_unique<Ui::TMainForm>()), parts_(std::move(parts)) {
  ui_->setupUi(this);
  // A fixed window: system menu, minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setWindowIcon(TonvikIcon());
  ui_->BitBtnExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  ui_->BitBtnExit->setIconSize({20, 20});
  ui_->BitBtnOpenCD->setIcon(style()->standardIcon(QStyle::SP_DriveCDIcon));
  ui_->BitBtnOpenCD->setIconSize({24, 24});
  ui_->BitBtnRun->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ui_->BitBtnRun->setIconSize({20, 20});
  setContextMenuPolicy(Qt::CustomContextMenu);

  timerCheck_ = std::make_unique<QtRunTimer>([this] { TimerCheckOnTimer(); });
  uiThread_ = std::make_unique<QtUiThread>();
  SETFNAME();
  // The callback looks run_ up when a window closes, not now, which lets the windows be built
  // before the run that is given a pointer to them.
  sessionWindows_ = std::make_unique<SessionWindows>([this](int slot) { run_->jobWindowClosed(slot); });
  run_ = std::make_unique<EncodingRun>(EncodingRunParts{settings_, list_, parts_.sessions, parts_.messages,
                                                        *timerCheck_, *uiThread_, parts_.tones, *this,
                                                        sessionWindows_.get()});
  // Told on the launcher's thread; the run hears of it on this one.
  sessionListener_ = parts_.sessions.AddSessionEndedListener(
      [this, ui = uiThread_->poster()](std::uint16_t session) mutable {
        // The session number is captured by value, since the posted call runs after the listener
        // has returned.
        ui.post([this, session] { run_->sessionEnded(session); });
      });
  list_.setOnChanged([this] { showList(); });
  // Must come before ENABLEUI, which dereferences popupNow_ and popupOnSongCompleted_.
  buildPopupMenu();
  bindControls();
  progressRefresh_.setInterval(kProgressRefreshMs);
  connect(&progressRefresh_, &QTimer::timeout, this, &TMainForm::showRunProgress);
  // Brings panel_ up to date before ENABLEUI draws the switches from it.
  panel_.MainFormOnActivate(false);
  ENABLEUI();
}

// The run goes before the timer and the UI thread it uses; its worker,
// if any, is joined there.
TMainForm::~TMainForm() {
  // The listener goes first, because the call it posts dereferences run_.
  parts_.sessions.RemoveSessionEndedListener(sessionListener_);
  run_.reset();
}

void TMainForm::SETFNAME() {
  SettingsFormSeams seams = parts_.settingsSeams;
  if (!seams.messages) seams.messages = &parts_.messages;
  if (!seams.startHelpViewer) seams.startHelpViewer = StartLeechManualViewer;
  if (!seams.driveOffsetTools.identify && parts_.makeDriveOffsetTools)
    seams.driveOffsetTools = parts_.makeDriveOffsetTools(settings_);
  settingsForm_ = std::make_unique<TSettingsForm>(settings_, parts_.places, seams);
  settingsLoaded_ = RunSettingsStartup(settings_, parts_.currentDir, parts_.places, *settingsForm_);
}

void TMainForm::bindControls() {
  connect(ui_->BitBtnRun, &QPushButton::clicked, this, &TMainForm::BitBtnRunOnClick);
  connect(ui_->BitBtnExit, &QPushButton::clicked, this, &TMainForm::BitBtnExitOnClick);
  connect(ui_->MenuItemExit, &QAction::triggered, this, &TMainForm::BitBtnExitOnClick);
  connect(ui_->BitBtnOpenCD, &QPushButton::clicked, this, &TMainForm::BitBtnOpenCDOnClick);
  // The check boxes and radio buttons are bound to clicked, which Qt emits for the user's action
  // but not for setChecked, so redrawing them from code does not call these handlers.
  connect(ui_->CheckBoxErase, &QCheckBox::clicked, this, &TMainForm::CheckBoxEraseOnClick);
  connect(ui_->CheckBoxMSRIFF, &QCheckBox::clicked, this, &TMainForm::CheckBox1OnClick);
  connect(ui_->CheckBoxSwapBits, &QCheckBox::clicked, this, &TMainForm::CheckBox2OnClick);
  connect(ui_->CheckBoxCRC, &QCheckBox::clicked, this, &TMainForm::CheckBox3OnClick);
  connect(ui_->RadioModeStereo, &QRadioButton::clicked, this, &TMainForm::RadioGroupModeOnClick);
  connect(ui_->RadioModeMono, &QRadioButton::clicked, this, &TMainForm::RadioGroupModeOnClick);
  // Unlike clicked, valueChanged also fires when code moves the slider; showSwitchPanel blocks it
  // for that reason.
  connect(ui_->TrackBarBR, &QSlider::valueChanged, this, &TMainForm::TrackBarBROnChange);
  connect(ui_->MenuItem1, &QAction::triggered, this, &TMainForm::MenuItem1OnClick);
  connect(ui_->MenuItem2, &QAction::triggered, this, &TMainForm::MenuItem2OnClick);
  connect(ui_->MenuItem3, &QAction::triggered, this, &TMainForm::MenuItem3OnClick);
  connect(ui_->MenuItem20, &QAction::triggered, this, &TMainForm::MenuItem20OnClick);
  connect(ui_->MenuItem21, &QAction::triggered, this, &TMainForm::MenuItem21OnClick);
  connect(ui_->MenuItem6, &QAction::triggered, this, &TMainForm::MenuItem6OnClick);
  connect(ui_->MenuItem14, &QAction::triggered, this, &TMainForm::MenuItem14OnClick);
  connect(ui_->MenuItem15, &QAction::triggered, this, &TMainForm::MenuItem15OnClick);
  connect(ui_->MenuItem7, &QAction::triggered, this, &TMainForm::MenuItem7OnClick);
  connect(ui_->MenuItemAbout, &QAction::triggered, this, &TMainForm::MenuItem7OnClick);
  connect(ui_->ListFiles, &QListWidget::itemSelectionChanged, this, &TMainForm::listSelectionChanged);
  connect(ui_->ListFiles, &QListWidget::clicked, this, &TMainForm::ListFilesOnClick);
  // A double click anywhere on the list adds files, the empty space under
  // its entries (or an empty list) too: QListWidget's own signal fires on
  // an entry only.
  ui_->ListFiles->viewport()->installEventFilter(this);
  const auto popUp = [this](QWidget* at, const QPoint& point) { popupMenuFiles_->popup(at->mapToGlobal(point)); };
  connect(this, &QWidget::customContextMenuRequested, this, [this, popUp](const QPoint& p) { popUp(this, p); });
  // A scroll area reports this point in its viewport's coordinates, so it is mapped from the
  // viewport and not from the list box itself.
  connect(ui_->ListFiles, &QWidget::customContextMenuRequested, this,
          [this, popUp](const QPoint& p) { popUp(ui_->ListFiles->viewport(), p); });
}

void TMainForm::buildPopupMenu() {
  // Owned by the window through Qt's parent link, as are its submenu and actions; the stored
  // pointers are not deleted by hand.
  popupMenuFiles_ = new QMenu(this);
  popupMenuFiles_->setObjectName("PopupMenuFiles");
  QFont font = popupMenuFiles_->font();
  font.setBold(true);
  popupMenuFiles_->setFont(font);
  // Adds one named entry bound to a member function and returns it, so that a caller can keep the
  // action for later.
  const auto item = [this](QMenu* menu, const char* name, const char* text, auto handler) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  item(popupMenuFiles_, "PopupAddToList", "Add To List", &TMainForm::MenuItem1OnClick);
  popupMenuFiles_->addSeparator();
  item(popupMenuFiles_, "PopupRemoveAll", "Remove All", &TMainForm::MenuItem2OnClick);
  item(popupMenuFiles_, "PopupRemoveSelected", "Remove Selected", &TMainForm::MenuItem3OnClick);
  popupMenuFiles_->addSeparator();
  item(popupMenuFiles_, "PopupSettings", "Settings", &TMainForm::MenuItem6OnClick);
  popupMenuFiles_->addSeparator();
  QMenu* stop = popupMenuFiles_->addMenu(QStringLiteral("Stop Encoding"));
  stop->setObjectName("PopupStopEncoding");
  stop->setFont(font);
  // These two are kept because they are switched on and off together with the main menu's stop
  // actions.
  popupNow_ = item(stop, "PopupNow", "Now", &TMainForm::MenuItem20OnClick);
  popupOnSongCompleted_ = item(stop, "PopupOnSongCompleted", "On Song Completed", &TMainForm::MenuItem21OnClick);
  popupMenuFiles_->addSeparator();
  item(popupMenuFiles_, "PopupAbout", "About", &TMainForm::MenuItem7OnClick);
}

// ---- appearance

void TMainForm::ENABLEUI() {
  ui_->CheckBoxApllayALL->setEnabled(false);
  ui_->CheckBoxErase->setEnabled(true);
  ui_->GroupBoxSwitch->setEnabled(true);
  ui_->ListFiles->setEnabled(true);
  ui_->ListFiles->setStyleSheet(kIdleList);
  panel_.restoreModeAfterRun();
  // Enabled ahead of showSwitchPanel, which only ever turns this group off; the other way round, a
  // mode the panel has disabled would be selectable again.
  ui_->RadioGroupMode->setEnabled(true);
  showSwitchPanel();
  ui_->TrackBarBR->setEnabled(true);
  ui_->EditBitRate->setEnabled(true);
  ui_->BitBtnRun->setEnabled(true);
  ui_->BitBtnOpenCD->setEnabled(true);
  for (QAction* stop : {ui_->MenuItem20, ui_->MenuItem21, popupNow_, popupOnSongCompleted_}) stop->setEnabled(false);
  ui_->Led1->SetLedCondition(false);
  // showRunProgress takes a stopped timer to mean idle: it then hides the bar and empties the
  // label and its tooltip.
  progressRefresh_.stop();
  showRunProgress();
}

// Locks the controls that would change the list or the switches during a run and frees the stop
// actions. The idle counterpart is ENABLEUI.
void TMainForm::DISABLEUI() {
  ui_->BitBtnRun->setEnabled(false);
  ui_->CheckBoxErase->setEnabled(false);
  ui_->BitBtnOpenCD->setEnabled(false);
  ui_->GroupBoxSwitch->setEnabled(false);
  ui_->CheckBoxApllayALL->setEnabled(false);
  ui_->ListFiles->setStyleSheet(kRunningList);
  ui_->ListFiles->setEnabled(false);
  // Done before the redraw, so the switches show the panel as this call leaves it.
  panel_.saveModeForRun();
  showSwitchPanel();
  ui_->RadioGroupMode->setEnabled(false);
  ui_->TrackBarBR->setEnabled(false);
  ui_->EditBitRate->setEnabled(false);
  for (QAction* stop : {ui_->MenuItem20, ui_->MenuItem21, popupNow_, popupOnSongCompleted_}) stop->setEnabled(true);
  ui_->Led1->SetLedCondition(true);
  // Started before the call below, which shows the bar only while this timer is active; later
  // refreshes come from the timer.
  progressRefresh_.start();
  showRunProgress();
}

// False as well when there is no CD window.
bool TMainForm::autoEncodeSelected() const { return cd_ && cd_->autoEncodeSelected(); }

// Moves the check box only. CheckBoxEraseOnClick is not called by setChecked, so
// EraseAfterEncoding keeps its value here.
void TMainForm::setEraseChecked(bool checked) { ui_->CheckBoxErase->setChecked(checked); }

// Draws the switches from panel_, which holds their true state. It is called after each change to
// the panel that may show in another control.
void TMainForm::showSwitchPanel() {
  // Blocked until the function returns: setValue would otherwise call TrackBarBROnChange, which
  // calls this function again.
  const QSignalBlocker b1(ui_->TrackBarBR), b2(ui_->CheckBoxMSRIFF), b3(ui_->CheckBoxSwapBits), b4(ui_->CheckBoxCRC);
  ui_->TrackBarBR->setValue(panel_.trackBarPosition);
  ui_->EditBitRate->setText(QString::fromStdString(panel_.editBitRate));
  ui_->CheckBoxMSRIFF->setChecked(panel_.riffInput);
  ui_->CheckBoxSwapBits->setChecked(panel_.swapBytes);
  ui_->CheckBoxCRC->setChecked(panel_.crc);
  // A cleared selection: neither button checked, which exclusive buttons
  // only allow while they are not exclusive.
  for (QRadioButton* button : {ui_->RadioModeStereo, ui_->RadioModeMono}) button->setAutoExclusive(false);
  // A modeIndex that is neither kStereoMode nor kMonoMode leaves both buttons clear.
  ui_->RadioModeStereo->setChecked(panel_.modeIndex == kStereoMode);
  ui_->RadioModeMono->setChecked(panel_.modeIndex == kMonoMode);
  for (QRadioButton* button : {ui_->RadioModeStereo, ui_->RadioModeMono}) button->setAutoExclusive(true);
  // Never enables the group, since it may be disabled for a run; callers that want it enabled do
  // so themselves.
  if (!panel_.modeEnabled) ui_->RadioGroupMode->setEnabled(false);
}

// Answers each change notice of the list by applying its latest change to the box. While
// listSelectionChanged is copying the selection into the list, the flag is already set and the
// notice is dropped, as the box shows that selection already.
void TMainForm::showList() {
  if (showingList_) return;
  showingList_ = true;
  ApplyListChange(*ui_->ListFiles, list_, list_.lastChange());
  showingList_ = false;
}

// Redraws the bar and the row of running jobs, on each timer tick and at both changes between idle
// and running. When idle, the collections stay empty and the bar's value is 0, so the same lines
// below also clear the display.
void TMainForm::showRunProgress() {
  std::vector<std::pair<QString, QString>> jobs;  // file name, percentage
  QStringList fullText;
  int bar = 0;
  // DISABLEUI comes just before the run counts as active; the next
  // refresh finds it.
  if (progressRefresh_.isActive() && run_->active()) {
    std::vector<int> percents;
    for (const RunningJob& job : run_->runningJobs()) {
      const auto percent = ReadEncoderPercent(job.progressPath);
      // A job with no readable percentage yet counts as 0 in the bar, while its name appears
      // without a number.
      percents.push_back(percent.value_or(0));
      const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(job.entry))).fileName();
      jobs.emplace_back(name, percent ? QString::number(*percent) + QLatin1Char('%') : QString());
      fullText << QFile::decodeName(QByteArray::fromStdString(job.entry)) + QLatin1Char(' ') + jobs.back().second;
    }
    bar = RunPercent(run_->entriesAtRun(), run_->jobsDone(), percents);
  }
  QProgressBar* progress = ui_->ProgressRun;
  // Between runs there is no bar at all: an empty one looks like a field.
  progress->setVisible(progressRefresh_.isActive());
  progress->setValue(bar);
  progress->setTextVisible(progressRefresh_.isActive());
  QLabel* label = ui_->LabelRunningJobs;
  label->setText(runningJobsText(jobs, label->fontMetrics(), label->contentsRect().width()));
  // The tooltip gives the whole paths, because the label holds shortened file names.
  label->setToolTip(PlainToolTip(fullText.join(QLatin1Char('\n')).trimmed()));
}

// Copies the selection of every row from the box to the list, since the signal does not say which
// rows changed. A signal that arrives while showList is at work is ignored.
void TMainForm::listSelectionChanged() {
  if (showingList_) return;
  showingList_ = true;  // the list's change notices must not redraw the box under the user
  QListWidget* box = ui_->ListFiles;
  // Stops at the shorter of the two, so neither is indexed past its end should their lengths
  // differ.
  for (int row = 0; row < box->count() && static_cast<std::size_t>(row) < list_.count(); ++row)
    list_.setSelected(static_cast<std::size_t>(row), box->item(row)->isSelected());
  showingList_ = false;
}

// ---- window events

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Mouse events reach a scroll area through its viewport, so that is the object watched.
  // Returning true ends the event here and the list box does not handle the double click as well.
  if (watched == ui_->ListFiles->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    MenuItem1OnClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt sends this event when the window loses activation too; only gaining it counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainFormOnActivate();
}

void TMainForm::MainFormOnActivate() {
  // Not while a job may still be starting: its switches are in use.
  if (run_->active()) return;
  // The panel is refreshed first and then drawn, each time the window becomes active outside a
  // run.
  panel_.MainFormOnActivate(false);
  showSwitchPanel();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // An open CD window is cancelled before the application is told to quit.
  if (cd_ && cd_->windowOpen()) cd_->ButtonCacelOnClick();
  event->accept();
  // Asks the event loop to end now instead of waiting for the last window to close.
  QCoreApplication::quit();
}

// ---- buttons

void TMainForm::BitBtnRunOnClick() { run_->BitBtnRunOnClick(); }

void TMainForm::BitBtnExitOnClick() {
  // The run decides whether the program may exit; close() then passes through closeEvent, which
  // ends the application.
  if (run_->BitBtnExitOnClick()) close();
}

void TMainForm::BitBtnOpenCDOnClick() {
  if (cd_) cd_->showFromMain();
}

void TMainForm::TimerCheckOnTimer() { run_->TimerCheckOnTimer(); }

void TMainForm::CheckBoxEraseOnClick() { settings_.EnvSet.EraseAfterEncoding = ui_->CheckBoxErase->isChecked(); }

// ---- the switch panel

void TMainForm::CheckBox1OnClick() {
  panel_.riffInput = ui_->CheckBoxMSRIFF->isChecked();
  panel_.CheckBox1OnClick();
  showSwitchPanel();
  // Set both ways here: showSwitchPanel can disable the mode group but not enable it again when
  // this switch makes the mode available.
  ui_->RadioGroupMode->setEnabled(panel_.modeEnabled);
}

void TMainForm::CheckBox2OnClick() {
  panel_.swapBytes = ui_->CheckBoxSwapBits->isChecked();
  panel_.CheckBox2OnClick();
}

void TMainForm::CheckBox3OnClick() {
  panel_.crc = ui_->CheckBoxCRC->isChecked();
  panel_.CheckBox3OnClick();
}

void TMainForm::RadioGroupModeOnClick() {
  // Runs on a click on either button, so if Mono is not checked, Stereo is.
  panel_.modeIndex = ui_->RadioModeMono->isChecked() ? kMonoMode : kStereoMode;
  panel_.RadioGroupModeOnClick();
  showSwitchPanel();
}

void TMainForm::TrackBarBROnChange(int position) {
  panel_.trackBarPosition = position;
  panel_.TrackBarBROnChange();
  // Writes the panel's position back to the slider along with the bit rate text, so a position the
  // panel has adjusted is the one shown.
  showSwitchPanel();
}

// ---- the list

QStringList TMainForm::chooseFiles() {
  // A chooser handed in with the parts takes the place of the dialog below.
  if (parts_.chooseInputFiles) return parts_.chooseInputFiles(this);
  QFileDialog dialog(this, QStringLiteral("Select a file"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // so the button reads "OK"
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters({QStringLiteral("Wave files (*.wav)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
  // A cancelled dialog gives an empty list, and MenuItem1OnClick then adds nothing.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

// Serves the menus and the double click on the list. A file that is refused does not stop those
// after it. Names are encoded to the system's file name bytes, the form the list stores, and the
// tonvik:: prefix is needed because this member hides the free function of the same name.
void TMainForm::MenuItem1OnClick() {
  // Each file through the same checks, in the order chosen.
  for (const QString& file : chooseFiles())
    tonvik::MenuItem1OnClick(list_, QFile::encodeName(file).toStdString(), settings_.EnvSet.OutPath, parts_.messages);
}

void TMainForm::MenuItem2OnClick() { tonvik::MenuItem2OnClick(list_); }
void TMainForm::MenuItem3OnClick() { tonvik::MenuItem3OnClick(list_); }

// ---- stop and settings

void TMainForm::MenuItem20OnClick() { run_->MenuItem20OnClick(); }
void TMainForm::MenuItem21OnClick() { run_->MenuItem21OnClick(); }

void TMainForm::showSettings(int page) {
  // The form works with the same settings_ members that the rest of the window uses; page only
  // selects what is shown first.
  settingsForm_->ShowSettings(page, settings_.EncoderSet, settings_.EnvSet, settings_.LeechSet, settings_.DiscSet);
}
void TMainForm::MenuItem6OnClick() { showSettings(kGeneralPage); }
void TMainForm::MenuItem14OnClick() { showSettings(kLeechPage); }
void TMainForm::MenuItem15OnClick() { showSettings(kPathsPage); }
void TMainForm::MenuItem7OnClick() { showSettings(kAboutPage); }

}  // namespace tonvik
