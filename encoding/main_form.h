// The main window: the encoding list, the encoder switch panel and the run
// controls, the check timer, the menus, and the way to the CD window and
// the settings dialog. Creating it runs the settings start-up (the
// first-run dialog shows before any window); closing it ends the program.
// It binds the widgets to the core's list editing, switch panel and
// encoding run, and is the run's view. UI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include "base/run_seams.h"
#include "encoding/encoding_list.h"
#include "encoding/encoding_run.h"
#include "encoding/run_windows.h"
#include "encoding/switch_panel.h"
#include "settings/settings_form.h"
#include "settings/settings_startup.h"

class QMenu;

namespace Ui {
class TMainForm;
}

namespace tonvik {

class QtRunTimer;
class QtUiThread;
class SessionWindows;
class SessionControl;

// What the main window asks of the CD window (created after it).
class CdWindowLink {
public:
  virtual ~CdWindowLink() = default;
  virtual void showFromMain() = 0;  // show it and set its window-open flag
  virtual bool windowOpen() const = 0;
  virtual void ButtonCacelOnClick() = 0;
  virtual bool autoEncodeSelected() const = 0;
};

struct MainFormParts {
  SessionControl& sessions;
  MessageBoxes& messages;
  TonePlayer& tones;
  DefaultPlaces places;
  std::string currentDir;  // becomes the start directory
  SettingsFormSeams settingsSeams;  // messages and the help viewer filled in when empty
  // "Add File On List": the chosen files, none when cancelled. Empty: Qt's
  // file dialog.
  std::function<QStringList(QWidget* parent)> chooseInputFiles;
  // The settings dialog's drive tools, made once the live settings they
  // read exist. Unused when settingsSeams brings tools; with neither the
  // dialog says it cannot ask the drive.
  std::function<DriveOffsetTools(const LiveSettings&)> makeDriveOffsetTools = {};
};

class TMainForm : public QMainWindow, public EncodingView {
  Q_OBJECT

public:
  explicit TMainForm(MainFormParts parts);
  ~TMainForm() override;

  void setCdWindow(CdWindowLink* cd) { cd_ = cd; }

  LiveSettings& settings() { return settings_; }
  EncodingList& encodingList() { return list_; }
  EncodingRun& encodingRun() { return *run_; }
  SessionWindows& sessionWindows() { return *sessionWindows_; }
  TSettingsForm& settingsForm() { return *settingsForm_; }
  bool settingsLoaded() const { return settingsLoaded_; }

  // EncodingView
  void ENABLEUI() override;
  void DISABLEUI() override;
  bool autoEncodeSelected() const override;
  void setEraseChecked(bool checked) override;

  void BitBtnRunOnClick();
  void BitBtnExitOnClick();
  void BitBtnOpenCDOnClick();
  void TimerCheckOnTimer();
  void CheckBoxEraseOnClick();
  void CheckBox1OnClick();  // "MS RIFF input"
  void CheckBox2OnClick();  // "Swap bits"
  void CheckBox3OnClick();  // "Enable CRC"
  void RadioGroupModeOnClick();
  void TrackBarBROnChange(int position);
  void MenuItem1OnClick();  // add
  void MenuItem2OnClick();  // remove all
  void MenuItem3OnClick();  // remove selected
  void ListFilesOnClick() {}
  void MenuItem20OnClick();  // "Now"
  void MenuItem21OnClick();  // "On Song Completed"
  void MenuItem6OnClick();   // settings pages
  void MenuItem14OnClick();
  void MenuItem15OnClick();
  void MenuItem7OnClick();

protected:
  void changeEvent(QEvent* event) override;  // MainFormOnActivate
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;  // MainFormOnClose

private:
  void SETFNAME();
  void MainFormOnActivate();
  void bindControls();
  void buildPopupMenu();
  void showSettings(int page);
  void showSwitchPanel();
  void showList();
  // The progress row: the run's bar and its running jobs while a run is
  // active, an empty bar and no text otherwise.
  void showRunProgress();
  void listSelectionChanged();
  QStringList chooseFiles();

  std::unique_ptr<Ui::TMainForm> ui_;
  MainFormParts parts_;
  LiveSettings settings_;
  std::unique_ptr<TSettingsForm> settingsForm_;
  bool settingsLoaded_ = false;
  EncodingList list_;
  SwitchPanel panel_{settings_.EncoderSet, settings_.RunParam};
  std::unique_ptr<QtRunTimer> timerCheck_;
  std::unique_ptr<QtUiThread> uiThread_;
  // Before the run, which shows its jobs in them, and goes first.
  std::unique_ptr<SessionWindows> sessionWindows_;
  std::unique_ptr<EncodingRun> run_;
  int sessionListener_ = 0;  // the launcher's word on ended sessions
  QMenu* popupMenuFiles_ = nullptr;
  QAction* popupNow_ = nullptr;
  QAction* popupOnSongCompleted_ = nullptr;
  CdWindowLink* cd_ = nullptr;
  bool showingList_ = false;
  QTimer progressRefresh_;  // runs from DISABLEUI to ENABLEUI
};

}  // namespace tonvik
