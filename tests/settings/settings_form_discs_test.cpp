// The settings dialog's "Discs" page under the offscreen platform: where
// it sits among the pages, what it shows of the disc record, what typing
// and clicking there writes, and the server fields refusing anything but
// http:// and https:// addresses as the other checks do, with a box.
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "settings/settings_pages.h"
#include "tests/settings/settings_form_driver.h"

namespace tonvik {
namespace {

using test::SettingsFormDriver;

void storedDiscSettings(LiveSettings& live) {
  live.EncoderSet.EncoderPath = "/opt/enc/l3enc";
  live.EnvSet.OutPath = "/srv/mp3/";
  live.LeechSet.TempPath = "/scratch/";
  live.DiscSet.MusicBrainzServer = "http://127.0.0.1:5000";
  live.DiscSet.Contact = "ann@example.org";
  live.DiscSet.NamePattern = "%artist%/%track% %title%";
}

// Replaces a line edit's text the way a user does, ending with Return.
void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST(SettingsFormDiscs, ThePageSitsBeforeAboutAndShowsTheDiscRecord) {
  SettingsFormDriver d;
  storedDiscSettings(d.live);
  EXPECT_FALSE(d.open(kDiscsPage, [&] {
    auto* notebook = d.find<QTabWidget>("Notebook");
    EXPECT_EQ(notebook->count(), kSettingsPageCount);
    EXPECT_EQ(notebook->tabText(kGeneralPage).toStdString(), "General");
    EXPECT_EQ(notebook->tabText(kPathsPage).toStdString(), "Paths");
    EXPECT_EQ(notebook->tabText(kDiscsPage).toStdString(), "Discs");
    EXPECT_EQ(notebook->tabText(kAboutPage).toStdString(), "About");
    EXPECT_EQ(notebook->currentIndex(), kDiscsPage);
    EXPECT_TRUE(d.find<QCheckBox>("CheckBoxLookUpOnline")->isChecked());
    EXPECT_EQ(d.text("EditMusicBrainzServer"), "http://127.0.0.1:5000");
    EXPECT_EQ(d.text("EditGnuDbServer"), "https://gnudb.gnudb.org");
    EXPECT_EQ(d.text("EditCoverArtServer"), "https://coverartarchive.org");
    EXPECT_EQ(d.text("EditAccurateRipServer"), "http://www.accuraterip.com");
    EXPECT_EQ(d.text("EditCtdbServer"), "http://db.cuetools.net");
    EXPECT_EQ(d.text("EditContact"), "ann@example.org");
    EXPECT_EQ(d.text("EditNamePattern"), "%artist%/%track% %title%");
    // An empty pattern says what it means in the field itself.
    EXPECT_EQ(d.find<QLineEdit>("EditNamePattern")->placeholderText().toStdString(), "Base name and track number");
    const std::string fields = d.find<QLabel>("LabelNamePatternFields")->text().toStdString();
    for (const char* field : kNamePatternFields) EXPECT_NE(fields.find(std::string("%") + field + "%"), std::string::npos) << field;
    d.click("Button2");
  }));
}

TEST(SettingsFormDiscs, EveryControlWritesItsFieldAndSaveStoresThem) {
  SettingsFormDriver d;
  storedDiscSettings(d.live);
  EXPECT_TRUE(d.open(kDiscsPage, [&] {
    retype(d.find<QLineEdit>("EditGnuDbServer"), "  HTTP://gnudb.example.org/~cddb/cddb.cgi ");
    EXPECT_EQ(d.text("EditGnuDbServer"), "HTTP://gnudb.example.org/~cddb/cddb.cgi") << "blanks around are dropped";
    retype(d.find<QLineEdit>("EditCoverArtServer"), "https://[::1]:8443");
    retype(d.find<QLineEdit>("EditAccurateRipServer"), "http://127.0.0.1:8080");
    retype(d.find<QLineEdit>("EditCtdbServer"), "https://ctdb.example.org/");
    retype(d.find<QLineEdit>("EditContact"), "https://example.org/Ånne");
    retype(d.find<QLineEdit>("EditNamePattern"), "");
    d.toggle("CheckBoxLookUpOnline");
    // Off, the servers and the contact are not asked, so not offered; the
    // pattern still names the files.
    for (const char* online : {"EditMusicBrainzServer", "EditGnuDbServer", "EditCoverArtServer",
                               "EditAccurateRipServer", "EditCtdbServer", "EditContact"})
      EXPECT_FALSE(d.find<QLineEdit>(online)->isEnabled()) << online;
    EXPECT_TRUE(d.find<QLineEdit>("EditNamePattern")->isEnabled());
    d.click("Button1");
  }));
  EXPECT_TRUE(d.messages.texts().empty());
  TEncoderSet encoder;
  TEnvSet env;
  TLeechSet leech;
  TDiscSet stored;
  ASSERT_TRUE(READINI(d.dir.path(), encoder, env, leech, stored));
  for (const TDiscSet* disc : {&stored, &d.live.DiscSet}) {
    EXPECT_FALSE(disc->LookUpOnline);
    EXPECT_EQ(disc->MusicBrainzServer, "http://127.0.0.1:5000");
    EXPECT_EQ(disc->GnuDbServer, "HTTP://gnudb.example.org/~cddb/cddb.cgi");
    EXPECT_EQ(disc->CoverArtServer, "https://[::1]:8443");
    EXPECT_EQ(disc->AccurateRipServer, "http://127.0.0.1:8080");
    EXPECT_EQ(disc->CtdbServer, "https://ctdb.example.org/");
    EXPECT_EQ(disc->Contact, "https://example.org/Ånne");
    EXPECT_EQ(disc->NamePattern, "");
  }
}

TEST(SettingsFormDiscs, AServerThatIsNoHttpAddressIsRefusedAndPutBack) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {{"EditMusicBrainzServer", "ftp://musicbrainz.org", "http://127.0.0.1:5000"},
                        {"EditGnuDbServer", "gnudb.gnudb.org", "https://gnudb.gnudb.org"},
                        {"EditCoverArtServer", "https://", "https://coverartarchive.org"},
                        {"EditAccurateRipServer", "www.accuraterip.com", "http://www.accuraterip.com"},
                        {"EditCtdbServer", "http://db cuetools net", "http://db.cuetools.net"},
                        {"EditMusicBrainzServer", "", "http://127.0.0.1:5000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SettingsFormDriver d;
    storedDiscSettings(d.live);
    EXPECT_TRUE(d.open(kDiscsPage, [&] {
      retype(d.find<QLineEdit>(c.edit), c.typed);
      EXPECT_EQ(d.text(c.edit), c.kept);
      d.click("Button7");
    }));
    const auto texts = d.messages.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::string("\"") + c.typed + "\" is no server address: it must begin with http:// or https://!"),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(d.live.DiscSet.MusicBrainzServer, "http://127.0.0.1:5000");
    EXPECT_EQ(d.live.DiscSet.GnuDbServer, "https://gnudb.gnudb.org");
    EXPECT_EQ(d.live.DiscSet.CoverArtServer, "https://coverartarchive.org");
    EXPECT_EQ(d.live.DiscSet.AccurateRipServer, "http://www.accuraterip.com");
    EXPECT_EQ(d.live.DiscSet.CtdbServer, "http://db.cuetools.net");
  }
}

// "Save" straight after typing, with no Return and no other field visited:
// the typed server is still looked at, and a bad one keeps the dialog open
// with the file unwritten.
TEST(SettingsFormDiscs, SaveLooksAtAServerStillBeingTyped) {
  SettingsFormDriver d;
  storedDiscSettings(d.live);
  EXPECT_FALSE(d.open(kDiscsPage, [&] {
    auto* edit = d.find<QLineEdit>("EditCoverArtServer");
    edit->setText("coverartarchive.org");
    d.click("Button1");
    EXPECT_TRUE(d.form->isVisible()) << "refused: the dialog stays open";
    EXPECT_EQ(d.text("EditCoverArtServer"), "https://coverartarchive.org");
    edit->setText("http://localhost:8081");
    d.click("Button2");
  }));
  EXPECT_EQ(d.messages.texts().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(d.iniPath()));
  EXPECT_EQ(d.live.DiscSet.CoverArtServer, "https://coverartarchive.org");
}

}  // namespace
}  // namespace tonvik
