// The "Drive read offset" group of the "Discs" page under the offscreen
// platform: the drive's name as the grabber gives it, the offset kept for
// that name, "Find offset" and its answer, and what "Save", "Use Now" and
// "Discard Changes" do with the offsets. The drive tools answer when the
// test calls them back, as the real ones answer from their thread.
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings_pages.h"
#include "tests/settings/settings_form_driver.h"

namespace tonvik {
namespace {

using test::SettingsFormDriver;

const DriveIdentity kPlextor{"PLEXTOR", "DVDR   PX-716A", false, ""};

std::string label(const SettingsFormDriver& d, const char* name) {
  return d.find<QLabel>(name)->text().toStdString();
}
QSpinBox* spin(const SettingsFormDriver& d) { return d.find<QSpinBox>("SpinReadOffset"); }
QPushButton* findButton(const SettingsFormDriver& d) { return d.find<QPushButton>("ButtonFindOffset"); }

void storedSettings(LiveSettings& live) {
  live.EncoderSet.EncoderPath = "/opt/enc/l3enc";
  live.EnvSet.OutPath = "/srv/mp3/";
  live.LeechSet.TempPath = "/scratch/";
  live.LeechSet.CDDrive = "/dev/sr0";
  live.DriveOffsets.set("PLEXTOR", "DVDR   PX-716A", 30);
  live.DriveOffsets.set("TEAC", "CD-532E", 48);
}

// Answers the one identify asked, on the UI thread, later.
void answerIdentify(SettingsFormDriver& d, const DriveIdentity& identity) {
  ASSERT_FALSE(d.identifyAnswers.empty());
  auto answer = std::move(d.identifyAnswers.front());
  d.identifyAnswers.pop_front();
  answer(identity);
}

TEST(SettingsFormDriveOffset, TheDrivesAnswerFillsTheGroup) {
  struct Case {
    DriveIdentity identity;
    std::string shown;
    bool offsetOpen;
    int offset;
  };
  const Case cases[] = {
      {kPlextor, "PLEXTOR DVDR   PX-716A", true, 30},
      {{"TEAC", "CD-532E", false, ""}, "TEAC CD-532E", true, 48},
      {{"HL-DT-ST", "DVDRAM GH24NSD1", false, ""}, "HL-DT-ST DVDRAM GH24NSD1", true, 0},
      {{"", "", true, ""}, "a disc image: offset 0", false, 0},
      {{"", "", false, "the drive does not report its vendor or model"},
       "not known: the drive does not report its vendor or model", false, 0},
      {{"", "", false, "<b>leech</b> ended with exit code 1"}, "not known: <b>leech</b> ended with exit code 1",
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
    storedSettings(d.live);
    EXPECT_FALSE(d.open(kDiscsPage, [&] {
      EXPECT_EQ(d.identifyAsked, std::vector<std::string>{"/dev/sr0"});
      EXPECT_EQ(label(d, "LabelDriveName"), "asking the drive...");
      EXPECT_FALSE(spin(d)->isEnabled()) << "no name yet to keep an offset under";
      EXPECT_FALSE(findButton(d)->isEnabled());
      answerIdentify(d, c.identity);
      EXPECT_EQ(label(d, "LabelDriveName"), c.shown);
      EXPECT_EQ(d.find<QLabel>("LabelDriveName")->textFormat(), Qt::PlainText);
      EXPECT_EQ(spin(d)->isEnabled(), c.offsetOpen);
      EXPECT_EQ(findButton(d)->isEnabled(), c.offsetOpen);
      EXPECT_EQ(spin(d)->value(), c.offset);
      EXPECT_EQ(label(d, "LabelDriveOffsetsNote"), "Drive offsets are listed at www.accuraterip.com/driveoffsets.htm");
      EXPECT_EQ(spin(d)->minimum(), -5880);
      EXPECT_EQ(spin(d)->maximum(), 5880);
      // Back on the page: the drive is not asked again in this opening.
      d.find<QTabWidget>("Notebook")->setCurrentIndex(kGeneralPage);
      d.find<QTabWidget>("Notebook")->setCurrentIndex(kDiscsPage);
      EXPECT_EQ(d.identifyAsked.size(), 1u);
      EXPECT_EQ(label(d, "LabelDriveName"), c.shown);
      d.click("Button2");
    }));
  }
}

TEST(SettingsFormDriveOffset, FindOffsetsAnswerSetsTheSpinBoxAndSaveKeepsIt) {
  SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
  storedSettings(d.live);
  EXPECT_TRUE(d.open(kDiscsPage, [&] {
    answerIdentify(d, kPlextor);
    d.click("ButtonFindOffset");
    EXPECT_EQ(d.findAsked, std::vector<std::string>{"/dev/sr0"});
    EXPECT_FALSE(findButton(d)->isEnabled()) << "one search at a time";
    EXPECT_FALSE(label(d, "LabelFindOffsetStatus").empty());
    ASSERT_EQ(d.findAnswers.size(), 1u);
    d.findAnswers.front()({667, 2, 3, "Offset +667: 2 of 3 tracks match AccurateRip"});
    EXPECT_EQ(spin(d)->value(), 667);
    EXPECT_EQ(label(d, "LabelFindOffsetStatus"), "Offset +667: 2 of 3 tracks match AccurateRip");
    EXPECT_TRUE(findButton(d)->isEnabled());
    d.click("Button1");
  }));
  EXPECT_EQ(test::ReadFile(d.dir.path() + "drive-offsets"), "667\tPLEXTOR\tDVDR   PX-716A\r\n48\tTEAC\tCD-532E\r\n");
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 667);
  EXPECT_TRUE(std::filesystem::exists(d.iniPath()));
}

TEST(SettingsFormDriveOffset, ASearchThatFindsNothingLeavesTheOffsetAndSaysSo) {
  SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
  storedSettings(d.live);
  EXPECT_TRUE(d.open(kDiscsPage, [&] {
    answerIdentify(d, kPlextor);
    d.click("ButtonFindOffset");
    ASSERT_EQ(d.findAnswers.size(), 1u);
    d.findAnswers.front()({std::nullopt, 0, 3, "No offset matches AccurateRip (3 tracks tried)"});
    EXPECT_EQ(spin(d)->value(), 30);
    EXPECT_EQ(label(d, "LabelFindOffsetStatus"), "No offset matches AccurateRip (3 tracks tried)");
    d.click("Button7");
  }));
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 30);
  EXPECT_FALSE(std::filesystem::exists(d.dir.path() + "drive-offsets")) << "\"Use Now\" writes no file";
}

TEST(SettingsFormDriveOffset, ATypedOffsetIsKeptByUseNowAndDroppedByDiscard) {
  for (const bool useNow : {true, false}) {
    SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
    storedSettings(d.live);
    const DriveOffsetTable before = d.live.DriveOffsets;
    EXPECT_EQ(d.open(kDiscsPage, [&] {
      answerIdentify(d, kPlextor);
      QSpinBox* box = spin(d);
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, "-582");
      QTest::keyClick(box, Qt::Key_Return);
      EXPECT_EQ(box->value(), -582);
      d.click(useNow ? "Button7" : "Button2");
    }), useNow);
    EXPECT_EQ(d.live.DriveOffsets.OffsetFor("PLEXTOR", "DVDR   PX-716A"), useNow ? -582 : 30);
    EXPECT_EQ(d.live.DriveOffsets.OffsetFor("TEAC", "CD-532E"), 48);
    if (!useNow) {
      EXPECT_EQ(d.live.DriveOffsets, before);
    }
  }
}

TEST(SettingsFormDriveOffset, AnAnswerForAnEarlierOpeningOrAnotherDriveIsNotShown) {
  SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
  storedSettings(d.live);
  EXPECT_FALSE(d.open(kDiscsPage, [&] { d.click("Button2"); }));
  ASSERT_EQ(d.identifyAnswers.size(), 1u);
  EXPECT_TRUE(d.open(kDiscsPage, [&] {
    EXPECT_EQ(d.identifyAsked.size(), 2u) << "asked again in the next opening";
    answerIdentify(d, {"OLD", "ANSWER", false, ""});
    EXPECT_EQ(label(d, "LabelDriveName"), "asking the drive...");
    answerIdentify(d, kPlextor);
    EXPECT_EQ(label(d, "LabelDriveName"), "PLEXTOR DVDR   PX-716A");
    d.click("ButtonFindOffset");
    // The user picks the second drive while the first is searched.
    d.find<QTabWidget>("Notebook")->setCurrentIndex(kGeneralPage);
    auto* box = d.find<QComboBox>("DriveComboBox1");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "/dev/sr1");
    d.find<QTabWidget>("Notebook")->setCurrentIndex(kDiscsPage);
    EXPECT_EQ(d.identifyAsked.back(), "/dev/sr1");
    answerIdentify(d, {"TEAC", "CD-532E", false, ""});
    EXPECT_EQ(label(d, "LabelDriveName"), "TEAC CD-532E");
    EXPECT_EQ(spin(d)->value(), 48);
    ASSERT_EQ(d.findAnswers.size(), 1u);
    d.findAnswers.front()({667, 1, 1, "Offset +667: 1 of 1 track matches AccurateRip"});
    EXPECT_EQ(spin(d)->value(), 48) << "the first drive's offset is not the second's";
    EXPECT_EQ(label(d, "LabelFindOffsetStatus"), "");
    d.click("Button7");
  }));
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 667) << "kept for the drive searched";
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("TEAC", "CD-532E"), 48);
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("OLD", "ANSWER"), 0);
}

TEST(SettingsFormDriveOffset, AnOffsetsFileThatCannotBeWrittenKeepsTheDialogOpen) {
  SettingsFormDriver d{SettingsFormDriver::WithDriveTools{}};
  storedSettings(d.live);
  std::filesystem::create_directory(d.dir.path() + "drive-offsets");
  EXPECT_TRUE(d.open(kDiscsPage, [&] {
    answerIdentify(d, kPlextor);
    spin(d)->setValue(6);
    d.click("Button1");
    EXPECT_TRUE(d.form->isVisible());
    d.click("Button7");
  }));
  const auto texts = d.messages.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(d.dir.path() + "drive-offsets"), std::string::npos) << texts[0];
  EXPECT_EQ(d.live.DriveOffsets.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 6);
}

TEST(SettingsFormDriveOffset, WithoutToolsTheGroupSaysWhatItCannotDo) {
  SettingsFormDriver d;
  storedSettings(d.live);
  EXPECT_FALSE(d.open(kDiscsPage, [&] {
    EXPECT_EQ(label(d, "LabelDriveName"), "cannot be asked for its name here");
    EXPECT_FALSE(label(d, "LabelFindOffsetStatus").empty());
    EXPECT_FALSE(spin(d)->isEnabled());
    EXPECT_FALSE(findButton(d)->isEnabled());
    d.click("Button2");
  }));
}

}  // namespace
}  // namespace tonvik
