// The CD window as the window tests drive it: the real window over the real
// launcher, with the real leech reading a generated disc image as its
// drive, and a real encoding list and run beside it. Message boxes are
// recorded; the settings dialog's openings are counted by page.
#pragma once

#include <string>
#include <vector>

#include <QAction>
#include <QListWidget>
#include <gtest/gtest.h>

#include "cdgrab/form_cd.h"
#include "disc_images.h"
#include "sessions/session_launcher.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

SessionLauncherOptions BesideTheGrabber();

class CdWindow : public ::testing::Test {
protected:
  CdWindow();
  ~CdWindow() override;

  template <typename Widget = QWidget>
  Widget* find(const char* name) const {
    auto* found = form.findChild<Widget*>(name);
    if (!found) ADD_FAILURE() << "no " << name << " in the CD window";
    return found;
  }
  QAction* action(const char* name) const { return find<QAction>(name); }
  QListWidget* list() const { return find<QListWidget>("ListBox1"); }
  // A left click on a button, or on a radio button's caption.
  void click(const char* name) const;
  // A left click on a row of ListBox1, with Ctrl or Shift as given.
  void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const;
  std::vector<std::string> rows() const;
  std::vector<int> selectedRows() const;
  std::string caption() const { return form.windowTitle().toStdString(); }
  bool lampLit() const;
  // Waits, with the event loop running, until the window is idle again.
  void untilIdle() const;
  std::string messagesShown() const;

  fixtures::ImageSpec image = fixtures::tonesImage();
  TempDir dir;
  LiveSettings settings;
  RecordingMessages messages;
  SessionLauncher launcher{messages, BesideTheGrabber()};
  EncodingList encodingList;
  FakeTimer encodeTimer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView encodingView;
  EncodingRun encoding{{settings, encodingList, launcher, messages, encodeTimer, ui, tones, encodingView}};
  std::vector<int> settingsPages;
  TFormCD form{{settings, launcher, messages, encodingList, encoding, [this](int page) { settingsPages.push_back(page); }}};
};

}  // namespace tonvik::test
