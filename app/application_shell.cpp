#include "app/application_shell.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/framed_placement.h"
#include "app/window_places.h"

#include "cdgrab/form_cd.h"
#include "encoding/alsa_tone_player.h"
#include "encoding/main_form.h"
#include "proof/drive_offset_worker.h"
#include "widgets/qt_message_boxes.h"
#include "widgets/qt_ui_thread.h"

namespace tonvik {
namespace {

QRect screenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

// The main window's way to the CD window.
class CdWindowFromMain : public CdWindowLink {
public:
  CdWindowFromMain(TFormCD& cd, QWidget& main) : cd_(cd), main_(main), placement_(cd) {}

  void showFromMain() override {
    if (!placed_) {
      // Only the first time: after that it opens where the user left it.
      placed_ = true;
      placement_.show([this](QSize frame) {
        const QRect area = screenArea();
        return area.isEmpty() ? cd_.pos() : CdWindowFramePlace(area, frame, main_.frameGeometry());
      });
    }
    cd_.show();
    cd_.raise();
    cd_.activateWindow();
    cd_.setWindowOpen(true);
  }
  bool windowOpen() const override { return cd_.WindowOpen(); }
  void ButtonCacelOnClick() override { cd_.ButtonCacelOnClick(); }
  bool autoEncodeSelected() const override { return cd_.autoEncodeSelected(); }

private:
  TFormCD& cd_;
  QWidget& main_;
  FramedPlacement placement_;
  bool placed_ = false;
};

ApplicationShell::ApplicationShell(ShellOptions options) {
  // Each window's boxes over that window and titled with its title. The
  // windows are built with them, so they get their parents afterwards.
  MessageBoxes* mainMessages = options.messages;
  MessageBoxes* cdMessages = options.messages;
  if (!options.messages) {
    mainBoxes_ = std::make_unique<QtMessageBoxes>();
    cdBoxes_ = std::make_unique<QtMessageBoxes>();
    mainMessages = mainBoxes_.get();
    cdMessages = cdBoxes_.get();
    if (!options.settingsSeams.messages) {
      settingsBoxes_ = std::make_unique<QtMessageBoxes>();
      options.settingsSeams.messages = settingsBoxes_.get();
    }
  }
  tones_ = options.makeTones ? options.makeTones() : std::make_unique<AlsaTonePlayer>();
  // The launcher's own boxes (a program that cannot start or stop) come
  // mostly from the encoding run: over the main window.
  launcher_ = std::make_unique<SessionLauncher>(*mainMessages, options.launcher);

  uiThread_ = std::make_unique<QtUiThread>();
  // Made while the main window is, which runs the first-run dialog: the
  // live settings exist by then, the window's pointer not yet.
  const auto makeDriveTools = [this](const LiveSettings& live) {
    driveTools_ = std::make_unique<DriveOffsetWorker>(*uiThread_, live);
    return driveTools_->tools();
  };
  mainForm_ = std::make_unique<TMainForm>(MainFormParts{*launcher_, *mainMessages, *tones_, options.places,
                                                        options.currentDir, options.settingsSeams,
                                                        options.chooseInputFiles, makeDriveTools});
  TMainForm& main = *mainForm_;
  if (mainBoxes_) mainBoxes_->setParent(&main);
  if (settingsBoxes_) settingsBoxes_->setParent(&main.settingsForm());
  formCD_ = std::make_unique<TFormCD>(TFormCDParts{main.settings(), *launcher_, *cdMessages, main.encodingList(),
                                                   main.encodingRun(), [&main](int page) {
                                                     TSettingsForm& dialog = main.settingsForm();
                                                     LiveSettings& live = main.settings();
                                                     dialog.ShowSettings(page, live.EncoderSet, live.EnvSet,
                                                                         live.LeechSet, live.DiscSet);
                                                   }});
  // One picture for all three windows, as the desktop's menu shows it.
  formCD_->setWindowIcon(main.windowIcon());
  main.settingsForm().setWindowIcon(main.windowIcon());
  if (cdBoxes_) cdBoxes_->setParent(formCD_.get());
  mainPlacement_ = std::make_unique<FramedPlacement>(main);
  cdLink_ = std::make_unique<CdWindowFromMain>(*formCD_, main);
  main.setCdWindow(cdLink_.get());
}

ApplicationShell::~ApplicationShell() {
  // A worker thread waiting for a box would otherwise wait for ever: the
  // UI thread is about to join it.
  for (QtMessageBoxes* boxes : {mainBoxes_.get(), cdBoxes_.get(), settingsBoxes_.get()})
    if (boxes) boxes->shutDown();
  mainForm_->setCdWindow(nullptr);
  cdLink_.reset();
  mainPlacement_.reset();
  formCD_.reset();
  mainForm_.reset();
  driveTools_.reset();  // stops a search still under way
  uiThread_.reset();
  launcher_.reset();  // stops every session still running
  tones_.reset();
}

void ApplicationShell::showMainWindow() {
  TMainForm& main = *mainForm_;
  main.adjustSize();
  const TFormCD& cd = *formCD_;
  mainPlacement_->show([&main, &cd](QSize frame) {
    const QRect area = screenArea();
    if (area.isEmpty()) return main.pos();
    // The CD window, not shown yet, gets the size its first show gives it
    // and a frame like the main window's.
    const QSize cdSize = cd.testAttribute(Qt::WA_Resized) ? cd.size() : cd.sizeHint();
    return MainWindowFramePlace(area, frame, cdSize + (frame - main.size()));
  });
}

}  // namespace tonvik
