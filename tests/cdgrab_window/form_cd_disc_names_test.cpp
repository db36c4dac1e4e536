// The CD window names a disc from a lookup and carries the names into the
// files: the real window, the real grabber reading the tones image, the
// real encoder in AutoEncode, and a loopback replay standing in for
// MusicBrainz and the Cover Art Archive. The MP3s are read back with
// mutagen, a tag reader that did not write them.
#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "cdgrab/disc_names_panel.h"
#include "cdgrab/release_choice_dialog.h"
#include "tests/cdgrab_window/cd_window_fixture.h"
#include "tests/l3enc/id3_readback.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/tones_answers.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

const std::string kAlbumFolder = "Solo Sine - Only One Pressing/";
const std::vector<std::string> kTrackFiles = {"01 Alone.mp3", "02 Still Alone.mp3", "03 Together.mp3"};

class CdWindowDiscNames : public test::CdWindow {
protected:
  CdWindowDiscNames() {
    settings.DiscSet.LookUpOnline = true;
    useServer(replay->url());
    settings.DiscSet.NamePattern = "%albumartist% - %album%/%track% %title%";
    settings.RunParam.Bitrate = 128000;
    replay->answer(test::kTonesDiscIdPath, {test::Answer(test::AnswerAboutTones("discid-one-release.json"))});
    replay->answer(test::kOneReleaseCoverPath, {test::Answer(cover, "image/jpeg")});
  }

  void useServer(const std::string& url) {
    settings.DiscSet.MusicBrainzServer = url;
    settings.DiscSet.GnuDbServer = url;
    settings.DiscSet.CoverArtServer = url;
  }

  std::string status() const { return form.names().status(); }

  // Scans, and waits for the lookup to have its last word.
  void scanAndLookUp() {
    click("BitBtn1");
    untilIdle();
    ASSERT_EQ(list()->count(), 9) << messagesShown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status().empty() && !status().ends_with("..."); }, 60'000))
        << status();
  }

  // Every track, AutoEncode, to the end of the last encoding.
  void grabAndEncodeAll() {
    click("RadioButtonAutoEncode");
    click("RadioButtonAllTracks");
    click("BitBtnLeech");
    EXPECT_TRUE(QTest::qWaitFor([&] {
      ui.runPending();
      if (encodeTimer.active) encoding.TimerCheckOnTimer();
      return caption() == "CD Leeching" && !lampLit() && !encoding.active();
    }, 120'000)) << caption() << messagesShown();
    EXPECT_EQ(messagesShown(), "");
  }

  std::string albumDir() const { return settings.EnvSet.OutPath + kAlbumFolder; }

  // Each MP3 named and tagged from the release, with Picard's ID frames,
  // the disc ID and the cover.
  void expectTaggedFromTheRelease(const std::string& secondTitle) {
    const std::string titles[] = {"Alone", secondTitle, "Together"};
    const std::string recordings[] = {"r0000000-0000-4000-8000-000000000051", "r0000000-0000-4000-8000-000000000052",
                                      "r0000000-0000-4000-8000-000000000053"};
    for (int track = 1; track <= 3; ++track) {
      SCOPED_TRACE("track " + std::to_string(track));
      const std::string mp3 = albumDir() + (track == 2 ? "02 " + secondTitle + ".mp3" : kTrackFiles[track - 1]);
      ASSERT_TRUE(fs::exists(mp3)) << mp3;
      const test::Id3Readback tag = test::readId3(mp3, dir.path());
      ASSERT_TRUE(tag.read && tag.hasTag);
      EXPECT_EQ(tag.major, 4);
      EXPECT_EQ(tag.text("TIT2"), titles[track - 1]);
      EXPECT_EQ(tag.text("TALB"), "Only One Pressing");
      EXPECT_EQ(tag.text("TPE1"), track == 3 ? "Solo Sine feat. Friend" : "Solo Sine");
      EXPECT_EQ(tag.text("TRCK"), std::to_string(track) + "/3");
      EXPECT_EQ(tag.text("TXXX", "MusicBrainz Album Id"), test::kOneRelease);
      EXPECT_EQ(tag.text("TXXX", "MusicBrainz Album Artist Id"), "a0000000-0000-4000-8000-0000000000c1");
      EXPECT_EQ(tag.text("TXXX", "MusicBrainz Release Track Id"),
                "t0000000-0000-4000-8000-00000000005" + std::to_string(track));
      EXPECT_EQ(tag.text("TXXX", "MusicBrainz Disc Id"), test::kTonesDiscId);
      const test::Id3Frame* ufid = tag.find("UFID");
      ASSERT_TRUE(ufid);
      EXPECT_EQ(ufid->owner, "http://musicbrainz.org");
      EXPECT_EQ(ufid->data, recordings[track - 1]);
      const test::Id3Frame* picture = tag.find("APIC");
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->type, 3);
      EXPECT_EQ(picture->mime, "image/jpeg");
      EXPECT_EQ(picture->data, cover);
    }
    EXPECT_EQ(test::ReadFile(albumDir() + "cover.jpg"), cover);
  }

  const std::string cover = test::RecordedAnswer("front-500.jpg");
  std::unique_ptr<test::HttpReplay> replay = std::make_unique<test::HttpReplay>();
};

TEST_F(CdWindowDiscNames, ADiscComesOutNamedAndTaggedFromMusicBrainzThenFromTheCacheWithTheServerGone) {
  scanAndLookUp();
  EXPECT_EQ(status(), "Names from MusicBrainz: Solo Sine - Only One Pressing");
  auto* table = form.namesPanel()->trackTable();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(2, 1)->text().toStdString(), "Together");
  EXPECT_EQ(form.namesPanel()->albumEdit(AlbumField::Title)->text().toStdString(), "Only One Pressing");
  grabAndEncodeAll();
  expectTaggedFromTheRelease("Still Alone");

  // Again, with the server gone: the cache knows the disc and its cover.
  replay.reset();
  useServer("http://127.0.0.1:" + std::to_string(test::UnusedPort()));
  for (const std::string& made : {settings.EnvSet.OutPath, settings.LeechSet.TempPath}) {
    fs::remove_all(made);
    fs::create_directories(made);
  }
  scanAndLookUp();
  EXPECT_EQ(status(), "Names from the cache (found on MusicBrainz)");
  grabAndEncodeAll();
  expectTaggedFromTheRelease("Still Alone");
}

TEST_F(CdWindowDiscNames, ATitleEditedBeforeTheGrabNamesAndTagsItsTrack) {
  scanAndLookUp();
  auto* table = form.namesPanel()->trackTable();
  ASSERT_EQ(table->rowCount(), 3);
  // Typed into the cell as a user does: onto the cell, F2, the keys, Return.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  table->setFocus();
  table->setCurrentCell(1, 1);
  QTest::keyClick(table, Qt::Key_F2);
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor) << "no cell editor";
  editor->selectAll();
  QTest::keyClicks(editor, "Still Here");
  QTest::keyClick(editor, Qt::Key_Return);
  // The table takes the editor's text once the key's event is over.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.names().metadata().tracks.at(2).title == "Still Here"; }, 10'000));
  grabAndEncodeAll();
  expectTaggedFromTheRelease("Still Here");
}

// Several releases: the dialog lists them without holding the window, and
// the one chosen names the disc.
TEST_F(CdWindowDiscNames, TheReleaseChosenInTheDialogNamesTheDisc) {
  replay->answer(test::kTonesDiscIdPath, {test::Answer(test::AnswerAboutTones("discid-two-releases.json"))});
  scanAndLookUp();
  EXPECT_EQ(status(), "MusicBrainz knows this disc on 2 releases: choose one");
  auto* dialog = form.findChild<ReleaseChoiceDialog*>("ReleaseChoiceDialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_TRUE(form.namesPanel()->chooseReleaseButton()->isVisibleTo(&form));
  QTreeWidget* releases = dialog->releaseList();
  ASSERT_EQ(releases->topLevelItemCount(), 2);
  EXPECT_EQ(releases->topLevelItem(1)->text(1).toStdString(), "Tones for Testing (Deluxe)");
  EXPECT_EQ(releases->topLevelItem(1)->text(3).toStdString(), "XE");
  releases->setCurrentItem(releases->topLevelItem(1));
  dialog->accept();
  EXPECT_TRUE(QTest::qWaitFor([&] { return status() == "Names from MusicBrainz: Anna Tonvik - Tones for Testing (Deluxe)"; },
                              60'000))
      << status();
  EXPECT_EQ(form.names().metadata().releaseId, "b1f0a2c4-0000-4000-8000-000000000002");
  EXPECT_EQ(form.namesPanel()->albumEdit(AlbumField::Title)->text().toStdString(), "Tones for Testing (Deluxe)");
}

// A lookup that fails says so in one line, shows no box and leaves the
// grab working on the disc's own names.
TEST_F(CdWindowDiscNames, AFailedLookupLeavesTheGrabWorkingOnTheCdText) {
  replay->answer(test::kTonesDiscIdPath, {test::Answer("not json")});
  settings.DiscSet.NamePattern.clear();
  scanAndLookUp();
  EXPECT_NE(status().find("names from CD-Text"), std::string::npos) << status();
  EXPECT_EQ(form.names().metadata().albumTitle, "Fixture Album");
  grabAndEncodeAll();
  const test::Id3Readback tag = test::readId3(settings.EnvSet.OutPath + "Track_02.mp3", dir.path());
  EXPECT_EQ(tag.text("TIT2"), "Middle Tone");
  EXPECT_EQ(tag.text("TPE1"), "Guest Singer");
  EXPECT_EQ(tag.text("TALB"), "Fixture Album");
}

}  // namespace
}  // namespace tonvik
