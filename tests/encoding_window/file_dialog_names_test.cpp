// "Add File On List" through Qt's own file dialog, as the user meets it:
// names with line breaks, quotes and shell characters are listed and reach
// the encoding list byte for byte. (Names that are not UTF-8 Qt cannot
// list at all; the README says so.)
#include <filesystem>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "tests/encoding_window/main_form_fixture.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Picks `name` in the open dialog, once its directory is listed, and
// presses OK; false when the dialog never listed it.
bool pickInDialog(const std::string& directory, const std::string& name) {
  QFileDialog* dialog = nullptr;
  if (!WaitUntil([&] {
        QCoreApplication::processEvents();
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr;
      }))
    return false;
  dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(directory)));
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  const QString wanted = QFile::decodeName(QByteArray::fromStdString(name));
  QModelIndex found;
  const bool listed = view && WaitUntil([&] {
    QCoreApplication::processEvents();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      const QModelIndex index = view->model()->index(row, 0, root);
      if (index.data().toString() == wanted) found = index;
    }
    return found.isValid();
  });
  if (listed) view->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCoreApplication::processEvents();
  // QFileDialog's own accept() takes the choice; it is reached through QDialog.
  QDialog* box = dialog;
  if (listed) box->accept(); else box->reject();
  return listed;
}

TEST(FileDialogNames, OddUtf8NamesAreListedAndAddedByteForByte) {
  TempDir dir;
  ASSERT_TRUE(StoreStartSettings(dir.path(), ExamplePlaces(), [&](LiveSettings& stored) {
    stored.EnvSet.OutPath = dir.path() + "mp3/";
    fs::create_directory(stored.EnvSet.OutPath);
  }));
  const std::string inputs = dir.path() + "in/";
  fs::create_directory(inputs);
  const std::vector<std::string> names = {"nl\nname.wav", "it's \"$(touch x)\"; b.wav", "caf\xc3\xa9 \xe2\x99\xab.wav"};
  for (const std::string& name : names) WriteFile(inputs + name, "RIFF");

  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  RecordingTones tones;
  TMainForm form(MainFormParts{sessions, messages, tones, ExamplePlaces(), dir.path(), {}, {}});
  form.show();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    bool picked = false;
    QTimer::singleShot(0, [&] { picked = pickInDialog(inputs, name); });
    form.MenuItem1OnClick();
    EXPECT_TRUE(picked) << "not listed";
  }
  std::vector<std::string> listed;
  for (const std::string& name : names) listed.push_back(inputs + name);
  EXPECT_EQ(form.encodingList().paths(), listed);
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

}  // namespace
}  // namespace tonvik
