// The main window's list box follows the encoding list change by change:
// after every step of a mixed sequence (adds from the menu and from the CD
// window's side, removals, Remove All, selections made in the list and
// clicked in the box) it shows exactly the list's entries, in order, with
// their selection.
#include <functional>

#include <QAction>
#include <QListWidget>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

// Plays a fixed series of edits on one form and, after each, compares the box with the encoding
// list row by row. The fixture builds the form over stored settings, with a file dialog that
// returns whatever `chosen` holds and a CD window that is never open. Edits come from both sides,
// through menu actions and box items or straight through the list. Nothing is reset between steps,
// so each row index in the table depends on the steps before it.
class NoCdWindow : public CdWindowLink {
public:
  void showFromMain() override {}
  bool windowOpen() const override { return false; }
  void ButtonCacelOnClick() override {}
  bool autoEncodeSelected() const override { return false; }
};

class ListBoxMirrorTest : public ::testing::Test {
public:
  void SetUp() override {
    const DefaultPlaces places{"l3enc", "/usr/lib/tonvik/", dir.path(), "/var/tmp/", "/dev/sr0"};
    // The settings must be stored before the form is made, or it would open its first-run dialog.
    ASSERT_TRUE(StoreStartSettings(dir.path(), places, [&](LiveSettings& stored) { stored.EnvSet.OutPath = dir.path(); }));
    SettingsFormSeams seams;
    seams.listDrives = [] { return std::vector<std::string>{}; };
    form = std::make_unique<TMainForm>(
        MainFormParts{sessions, messages, tones, places, dir.path(), seams, [this](QWidget*) { return chosen; }});
    form->setCdWindow(&cd);
    box = form->findChild<QListWidget*>("ListFiles");
    ASSERT_TRUE(box);
  }

  // Adds through "Add File On List", as the user's file dialog returns them.
  void addFromMenu(const QStringList& names) {
    // The form's dialog callback returns `chosen` when the action triggers, so it is emptied of
    // the last step's names and refilled first.
    chosen.clear();
    for (const QString& name : names) chosen << QString::fromStdString(dir.path()) + name;
    menu("MenuItem1");
  }
  void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }

  void expectMirrored(const std::string& after) {
    const EncodingList& list = form->encodingList();
    // Equal counts come first: item() gives null past the last row, and the loop below
    // dereferences it.
    ASSERT_EQ(static_cast<std::size_t>(box->count()), list.count()) << "after " << after;
    for (std::size_t i = 0; i < list.count(); ++i) {
      const QListWidgetItem* row = box->item(static_cast<int>(i));
      EXPECT_EQ(row->text().toStdString(), list.entry(i)) << "after " << after << ", row " << i;
      EXPECT_EQ(row->isSelected(), list.isSelected(i)) << "after " << after << ", row " << i;
    }
  }

  TempDir dir;
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  RecordingTones tones;
  NoCdWindow cd;
  QStringList chosen;
  // Declared after the sessions, messages, tones and CD window it was given, so it is destroyed
  // before them. `box` belongs to the form.
  std::unique_ptr<TMainForm> form;
  QListWidget* box = nullptr;
};

TEST_F(ListBoxMirrorTest, TheBoxShowsTheListAfterEveryStep) {
  using Test = ListBoxMirrorTest;
  using List = EncodingList;
  // `entriesAfter` is checked against the list itself, since box and list could agree and both be
  // wrong.
  struct Step {
    const char* label;
    std::function<void(Test&, List&)> act;
    std::size_t entriesAfter;
  };
  // With b.wav and Track_01.wav selected, removing a.wav leaves b, c, Track_01, d; "Remove
  // selected" then leaves c and d, which gives 2.
  const Step steps[] = {
      {"three adds from the menu", [](Test& t, List&) { t.addFromMenu({"a.wav", "b.wav", "c.wav"}); }, 3},
      {"an add of the CD window's", [](Test& t, List& list) { list.append(t.dir.path() + "Track_01.wav"); }, 4},
      {"a refused add (same MP3)", [](Test& t, List&) { t.addFromMenu({"b.take2.wav"}); }, 4},
      {"the list selects the second", [](Test&, List& list) { list.setSelected(1, true); }, 4},
      {"the user also clicks the last", [](Test& t, List&) { t.box->item(3)->setSelected(true); }, 4},
      {"an add keeps the selection", [](Test& t, List&) { t.addFromMenu({"d.wav"}); }, 5},
      {"the first entry removed", [](Test&, List& list) { list.remove(0); }, 4},
      {"Remove selected", [](Test& t, List&) { t.menu("MenuItem3"); }, 2},
      {"a deselect that changes nothing", [](Test&, List& list) { list.setSelected(0, false); }, 2},
      {"the user selects the first", [](Test& t, List&) { t.box->item(0)->setSelected(true); }, 2},
      {"the last entry removed", [](Test&, List& list) { list.remove(1); }, 1},
      {"Remove All", [](Test& t, List&) { t.menu("MenuItem2"); }, 0},
      {"Remove All of nothing", [](Test&, List& list) { list.removeAll(); }, 0},
      {"adds after Remove All", [](Test& t, List&) { t.addFromMenu({"e.wav", "a.wav"}); }, 2},
      {"the list selects the last", [](Test&, List& list) { list.setSelected(1, true); }, 2},
  };
  for (const Step& step : steps) {
    step.act(*this, form->encodingList());
    // A wrong count ends the test here, because later steps use fixed rows such as item(3).
    ASSERT_EQ(form->encodingList().count(), step.entriesAfter) << step.label;
    expectMirrored(step.label);
  }
  EXPECT_EQ(messages.texts().size(), 1u) << "only the refused add was told";
}

}  // namespace
}  // namespace tonvik
