#include "app/application_shell.h"

#include <QGuiApplication>
#include <QScreen>

#include "cdgrab/form_cd.h"
#include "encoding/alsa_tone_player.h"
#include "encoding/main_form.h"
#include "widgets/qt_message_boxes.h"

namespace tonvik {

// The main window's way to the CD window.
class CdWindowFromMain : public CdWindowLink {
public:
  explicit CdWindowFromMain(TFormCD& cd) : cd_(cd) {}

  void showFromMain() override {
    if (!placed_) {
      // Low on the left of the screen, beside where the main window sits.
      placed_ = true;
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect frame = cd_.frameGeometry();
        cd_.move(area.left() + 47, std::max(area.top(), area.bottom() - 8 - frame.height()));
      }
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
  bool placed_ = false;
};

ApplicationShell::ApplicationShell(ShellOptions options) {
  if (options.messages) {
    messages_ = options.messages;
  } else {
    ownMessages_ = std::make_unique<QtMessageBoxes>();
    messages_ = ownMessages_.get();
  }
  tones_ = options.makeTones ? options.makeTones() : std::make_unique<AlsaTonePlayer>();
  launcher_ = std::make_unique<SessionLauncher>(*messages_, options.launcher);

  mainForm_ = std::make_unique<TMainForm>(MainFormParts{*launcher_, *messages_, *tones_, options.places,
                                                        options.currentDir, options.settingsSeams,
                                                        options.chooseInputFiles});
  TMainForm& main = *mainForm_;
  formCD_ = std::make_unique<TFormCD>(TFormCDParts{main.settings(), *launcher_, *messages_, main.encodingList(),
                                                   main.encodingRun(), [&main](int page) {
                                                     TSettingsForm& dialog = main.settingsForm();
                                                     LiveSettings& live = main.settings();
                                                     dialog.ShowSettings(page, live.EncoderSet, live.EnvSet,
                                                                         live.LeechSet);
                                                   }});
  // One picture for all three windows, as the desktop's menu shows it.
  formCD_->setWindowIcon(main.windowIcon());
  main.settingsForm().setWindowIcon(main.windowIcon());
  cdLink_ = std::make_unique<CdWindowFromMain>(*formCD_);
  main.setCdWindow(cdLink_.get());
}

ApplicationShell::~ApplicationShell() {
  // A worker thread waiting for a box would otherwise wait for ever: the
  // UI thread is about to join it.
  if (ownMessages_) ownMessages_->shutDown();
  mainForm_->setCdWindow(nullptr);
  cdLink_.reset();
  formCD_.reset();
  mainForm_.reset();
  launcher_.reset();  // stops every session still running
  tones_.reset();
}

void ApplicationShell::showMainWindow() {
  TMainForm& main = *mainForm_;
  main.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = main.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    main.move(frame.topLeft());
  }
  main.show();
}

}  // namespace tonvik
