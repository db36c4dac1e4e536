// Drives the real settings dialog as a user would, for the window tests:
// the dialog runs its own modal loop, so the test's steps are queued to run
// inside it. Its choosers, viewer and drive list answer as the test says;
// its message boxes are recorded. Given drive tools, it keeps what they
// were asked and the answers' callbacks, for the test to call later, on
// the UI thread, as the real tools answer.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "settings/settings_choosers.h"
#include "settings/settings_form.h"
#include "tests/recording_messages.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

class ScriptedChoosers : public SettingsChoosers {
public:
  struct Asked {
    std::string title;
    std::string startIn;
  };
  std::deque<std::optional<std::string>> answers;  // nothing left: cancel
  std::vector<Asked> asked;

  std::optional<std::string> chooseDirectory(const std::string& title, const std::string& startIn) override {
    return answer(title, startIn);
  }
  std::optional<std::string> chooseDiscImage(const std::string& startIn) override {
    return answer("disc image", startIn);
  }

private:
  std::optional<std::string> answer(const std::string& title, const std::string& startIn) {
    asked.push_back({title, startIn});
    if (answers.empty()) return std::nullopt;
    auto next = answers.front();
    answers.pop_front();
    return next;
  }
};

inline DefaultPlaces TestPlaces() {
  return {"l3enc", "/usr/lib/tonvik/", "/home/ann/Music/", "/var/tmp/", "/dev/sr0"};
}

class SettingsFormDriver {
public:
  struct WithDriveTools {};
  SettingsFormDriver();
  explicit SettingsFormDriver(WithDriveTools);
  ~SettingsFormDriver();

  // Opens the dialog on `page` over the live records and runs `steps`
  // inside it; true when it closed with OK. A dialog the steps leave open
  // is closed with "Discard Changes" and the test fails.
  bool open(int page, const std::function<void()>& steps);

  template <typename Widget>
  Widget* find(const char* name) const {
    auto* widget = form->findChild<Widget*>(name);
    if (!widget) ADD_FAILURE() << "no widget " << name;
    return widget;
  }
  void click(const char* button) const;
  // Clicks a check box or radio button on its caption, where a user would.
  void toggle(const char* button) const;
  std::string text(const char* lineEdit) const;
  // The user presses a key on the track bar (Home, End, an arrow, ...).
  void key(const char* trackBar, Qt::Key key) const;
  int position(const char* trackBar) const { return find<QSlider>(trackBar)->value(); }
  std::string iniPath() const { return dir.path() + "tonvik.ini"; }

  TempDir dir;
  LiveSettings live;
  RecordingMessages messages;
  ScriptedChoosers choosers;
  std::vector<std::string> manualsOpened;
  int viewerResult = 0;
  std::vector<std::string> drives{"/dev/sr0", "/dev/sr1"};
  std::vector<std::string> identifyAsked, findAsked;
  std::deque<std::function<void(DriveIdentity)>> identifyAnswers;
  std::deque<std::function<void(OffsetSearchResult)>> findAnswers;
  std::unique_ptr<TSettingsForm> form;

private:
  void make(SettingsFormSeams seams);
};

}  // namespace tonvik::test
