// The program as a whole: the message boxes, the tone player and the
// session launcher that outlive every window, then the main window (whose
// creation runs the settings start-up, first-run dialog included) and the
// CD window, created hidden after it. Destroying the shell takes them down
// in the reverse order, the launcher last, so no encoder or grabber
// outlives Tonvik. The program and the end-to-end tests build it. UI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QStringList>

#include "base/platform_places.h"
#include "sessions/session_launcher.h"
#include "settings/settings_form.h"

class QWidget;

namespace tonvik {

class MessageBoxes;
class QtMessageBoxes;
class TonePlayer;
class TMainForm;
class TFormCD;
class CdWindowFromMain;
class DriveOffsetWorker;
class FramedPlacement;
class QtUiThread;

struct ShellOptions {
  std::string currentDir;  // the start directory, tonvik.ini's home
  SessionLauncherOptions launcher = DefaultLauncherOptions();
  DefaultPlaces places;
  // Left empty: Qt's message boxes, the ALSA "default" device, Qt's file
  // dialogs.
  MessageBoxes* messages = nullptr;
  std::function<std::unique_ptr<TonePlayer>()> makeTones;
  // Left without drive tools: the grabber and AccurateRip, run by the
  // shell's own worker.
  SettingsFormSeams settingsSeams;
  std::function<QStringList(QWidget* parent)> chooseInputFiles;
};

class ApplicationShell {
public:
  explicit ApplicationShell(ShellOptions options);
  ~ApplicationShell();
  ApplicationShell(const ApplicationShell&) = delete;
  ApplicationShell& operator=(const ApplicationShell&) = delete;

  // The main window, centred on the screen by its frame (lifted where the
  // screen is short, so that the CD window fits below it).
  void showMainWindow();

  TMainForm& MainForm() { return *mainForm_; }
  TFormCD& FormCD() { return *formCD_; }
  SessionLauncher& launcher() { return *launcher_; }

private:
  // Empty when the options bring boxes of their own.
  std::unique_ptr<QtMessageBoxes> mainBoxes_;
  std::unique_ptr<QtMessageBoxes> cdBoxes_;
  std::unique_ptr<QtMessageBoxes> settingsBoxes_;
  std::unique_ptr<TonePlayer> tones_;
  std::unique_ptr<SessionLauncher> launcher_;
  // The settings dialog's drive tools answer through this; both outlive
  // the dialog.
  std::unique_ptr<QtUiThread> uiThread_;
  std::unique_ptr<DriveOffsetWorker> driveTools_;
  std::unique_ptr<TMainForm> mainForm_;
  std::unique_ptr<TFormCD> formCD_;
  std::unique_ptr<FramedPlacement> mainPlacement_;
  std::unique_ptr<CdWindowFromMain> cdLink_;
};

}  // namespace tonvik
