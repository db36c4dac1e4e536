// The main window over scripted sessions, as the window tests drive it: a
// stored tonvik.ini so that it starts without the first-run dialog, its
// widgets found by name, and the idle look checked in one place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

#include "encoding/main_form.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "widgets/led.h"

namespace tonvik::test {

// The places of a machine where Tonvik is installed for the user ann.
inline DefaultPlaces ExamplePlaces() { return {"l3enc", "/usr/lib/tonvik/", "/home/ann/Music/", "/var/tmp/", "/dev/sr0"}; }

// The CD window as the main window sees it: shown, open, cancelled.
class RecordingCdWindow : public CdWindowLink {
public:
  void showFromMain() override {
    shown = true;
    open = true;
  }
  bool windowOpen() const override { return open; }
  void ButtonCacelOnClick() override {
    cancelled = true;
    open = false;
  }
  bool autoEncodeSelected() const override { return false; }
  bool shown = false, open = false, cancelled = false;
};

class MainFormTest : public ::testing::Test {
protected:
  // Writes a tonvik.ini so the window starts without the first-run dialog.
  void storeSettings() {
    ASSERT_TRUE(StoreStartSettings(dir.path(), ExamplePlaces(), [&](LiveSettings& stored) {
      stored.EnvSet.OutPath = dir.path() + "mp3/";
      std::filesystem::create_directory(stored.EnvSet.OutPath);
    }));
  }
  void create() {
    SettingsFormSeams seams;
    seams.listDrives = [] { return std::vector<std::string>{}; };
    form = std::make_unique<TMainForm>(MainFormParts{sessions, messages, tones, ExamplePlaces(), dir.path(), seams,
                                                     [this](QWidget*) {
                                                       ++dialogsOpened;
                                                       return chosen;
                                                     }});
    form->setCdWindow(&cd);
  }
  template <typename W>
  W* find(const char* name) {
    auto* widget = form->findChild<W*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
  }
  std::string wav(const std::string& name) {
    WriteFile(dir.path() + name, "RIFF");
    return dir.path() + name;
  }
  QAction* action(const char* name) { return find<QAction>(name); }
  bool led() { return find<TLed>("Led1")->LedCondition(); }

  void expectIdle(const char* when) {
    SCOPED_TRACE(when);
    for (const char* name : {"BitBtnRun", "BitBtnOpenCD", "BitBtnExit"}) EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    for (const char* name : {"CheckBoxErase", "GroupBoxSwitch", "ListFiles", "RadioGroupMode", "TrackBarBR", "EditBitRate"})
      EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(find<QWidget>("CheckBoxApllayALL")->isEnabled());
    EXPECT_NE(find<QWidget>("ListFiles")->styleSheet().indexOf("black"), -1);
    for (const char* name : {"MenuItem20", "MenuItem21", "PopupNow", "PopupOnSongCompleted"})
      EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(led());
    expectProgressRow(0, "");
  }
  // The progress row is never greyed; an idle one shows no bar (an empty
  // one looks like a text field) and no text.
  void expectProgressRow(int percent, const QString& text) {
    auto* bar = find<QProgressBar>("ProgressRun");
    auto* label = find<QLabel>("LabelRunningJobs");
    EXPECT_TRUE(bar->isEnabled() && label->isEnabled());
    EXPECT_EQ(bar->isVisible(), !text.isEmpty());
    EXPECT_EQ(bar->value(), percent);
    EXPECT_EQ(bar->isTextVisible(), !text.isEmpty());
    EXPECT_EQ(label->text().toStdString(), text.toStdString());
  }

  TempDir dir;
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  RecordingTones tones;
  RecordingCdWindow cd;
  QStringList chosen;
  int dialogsOpened = 0;
  std::unique_ptr<TMainForm> form;
};

}  // namespace tonvik::test
