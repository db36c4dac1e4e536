// The main window's icon is Tonvik's own artwork: at every size the icon
// theme gets, the window shows exactly the PNG that is installed there, so
// the taskbar and the desktop's menu show the same picture.
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

TEST(MainWindowIcon, IsTheInstalledArtworkAtEverySize) {
  TempDir dir;
  const DefaultPlaces places{"l3enc", dir.path(), dir.path(), dir.path(), "/dev/sr0"};
  // A stored tonvik.ini, so that no first-run dialog waits for an answer.
  ASSERT_TRUE(StoreStartSettings(dir.path(), places));
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  RecordingTones tones;
  SettingsFormSeams seams;
  seams.listDrives = [] { return std::vector<std::string>{}; };
  TMainForm form(MainFormParts{sessions, messages, tones, places, dir.path(), seams, {}});

  const QIcon shown = form.windowIcon();
  const QStringList artwork = QDir(QStringLiteral(INSTALLED_PNG_DIR)).entryList({"tonvik-*.png"});
  ASSERT_FALSE(artwork.isEmpty()) << INSTALLED_PNG_DIR;
  EXPECT_EQ(shown.availableSizes().size(), artwork.size());
  for (const QString& name : artwork) {
    SCOPED_TRACE(name.toStdString());
    const QImage expected =
        QImage(QStringLiteral(INSTALLED_PNG_DIR "/") + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    const QImage drawn = shown.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(drawn.width(), expected.width());
    ASSERT_EQ(drawn.height(), expected.height());
    EXPECT_TRUE(drawn == expected) << "the window's picture differs from the installed one";
  }
}

}  // namespace
}  // namespace tonvik
