// The main window's list box with a long list: a run removes the top entry
// and selects the next at every job, and neither may make the box measure
// every row's text again, which would cost each job in proportion to the
// list's length. The rows' measuring is counted through the box's delegate.
#include <memory>
#include <string>

#include <QListWidget>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

constexpr int kLongList = 5000;

class CountingDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int measured = 0;
};

TEST(ListBoxLayout, RemovingAndSelectingInALongListMeasuresNoRowAgain) {
  TempDir dir;
  const DefaultPlaces places{"l3enc", "/usr/lib/tonvik/", dir.path(), "/var/tmp/", "/dev/sr0"};
  ASSERT_TRUE(StoreStartSettings(dir.path(), places, [&](LiveSettings& stored) { stored.EnvSet.OutPath = dir.path(); }));
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  RecordingTones tones;
  SettingsFormSeams seams;
  seams.listDrives = [] { return std::vector<std::string>{}; };
  TMainForm form(MainFormParts{sessions, messages, tones, places, dir.path(), seams, {}});
  auto* box = form.findChild<QListWidget*>("ListFiles");
  ASSERT_TRUE(box);
  auto* delegate = new CountingDelegate(box);
  box->setItemDelegate(delegate);
  form.show();

  EncodingList& list = form.encodingList();
  for (int n = 0; n < kLongList; ++n) list.append(dir.path() + "song " + std::to_string(n) + ".wav");
  ASSERT_EQ(box->count(), kLongList);
  box->visualItemRect(box->item(0));  // the box's layout, done now

  delegate->measured = 0;
  for (int job = 0; job < 3; ++job) {
    list.remove(0);
    list.setSelected(0, true);
    // Where the selected row is: the layout the removal left pending, done.
    box->visualItemRect(box->item(0));
  }
  EXPECT_EQ(box->count(), kLongList - 3);
  EXPECT_TRUE(box->item(0)->isSelected());
  EXPECT_LT(delegate->measured, 10) << "rows measured again for three removals and selections";
}

}  // namespace
}  // namespace tonvik
