// The settings dialog driven through its widgets under the offscreen
// platform: what each page shows, what the track bars and "..." buttons do
// to the working copies, and what "Save", "Use Now" and "Discard Changes"
// leave in the live records and in tonvik.ini; paths named like markup.
#include <filesystem>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "settings/encoder_jobs.h"
#include "settings/settings_file.h"
#include "settings/settings_startup.h"
#include "tests/hostile_text.h"
#include "tests/leech_start_values.h"
#include "tests/settings/settings_form_driver.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::SettingsFormDriver;
using test::TempDir;
using test::WriteFile;

// Live records as a loaded tonvik.ini would leave them.
void storedSettings(LiveSettings& live) {
  live.EncoderSet.EncoderPath = "/opt/enc/l3enc";
  live.EnvSet.OutPath = "/srv/mp3/";
  live.EnvSet.Beep = true;
  // This replaces the whole grabber record, so it has to come before the three path assignments
  // below, which it would otherwise overwrite.
  live.LeechSet = test::LeechWithStartValues();
  live.LeechSet.LeechPath = "/opt/leech/";
  live.LeechSet.TempPath = "/scratch/";
  live.LeechSet.CDDrive = "/dev/sr1";
}

// Holds what one read of tonvik.ini gives. The disc record is here because READINI fills four
// records.
struct Stored {
  TEncoderSet encoder;
  TEnvSet env;
  TLeechSet leech;
  TDiscSet disc;
};

// Reads the file again into fresh records, so a test sees what was written and not what the live
// records hold. A failed read is marked with EXPECT, since ASSERT cannot be used in a function
// that returns a value; the caller then goes on with whatever the records contain.
Stored readBack(const std::string& startDir) {
  Stored stored;
  EXPECT_TRUE(READINI(startDir, stored.encoder, stored.env, stored.leech, stored.disc));
  return stored;
}

// Only the output path is emptied beforehand, so it alone should come back as the default music
// directory, while the temp and grabber paths keep their stored values. The dialog opens on the
// General page, which shows that Save fills paths even when their page was not the one opened.
TEST(SettingsForm, SaveFromGeneralKeepsThePathsAndFillsOnlyTheEmptyOnes) {
  SettingsFormDriver d;
  storedSettings(d.live);
  d.live.EnvSet.OutPath.clear();
  d.live.EnvSet.Encoder = 2;  // held, never offered: Save stores 0
  EXPECT_TRUE(d.open(kGeneralPage, [&] {
    EXPECT_TRUE(d.find<QRadioButton>("RadioEncoderOS2")->isChecked());
    EXPECT_FALSE(d.find<QWidget>("RadioGroupEncoder")->isEnabled());
    d.click("Button1");
  }));
  const Stored stored = readBack(d.dir.path());
  EXPECT_EQ(stored.encoder.EncoderPath, "/opt/enc/l3enc");
  EXPECT_EQ(stored.env.OutPath, test::TestPlaces().musicDir);
  EXPECT_EQ(stored.leech.TempPath, "/scratch/");
  EXPECT_EQ(stored.leech.LeechPath, "/opt/leech/");
  EXPECT_EQ(stored.env.Encoder, 0);
  EXPECT_EQ(d.live.EnvSet.OutPath, test::TestPlaces().musicDir);
  // The slashed form has to follow the filled path, although the test never sets it itself.
  EXPECT_EQ(d.live.EnvSet.OutPathSlashed, test::TestPlaces().musicDir);
  EXPECT_EQ(d.live.EnvSet.Encoder, 2);  // the live record's own, not copied
}

// Both buttons accept the dialog and both fill an empty encoder path with "l3enc". They differ in
// the temp path, which Button7 (Use Now) leaves empty and Button1 (Save) fills, and in the file,
// which only Button1 writes.
TEST(SettingsForm, UseNowLeavesAnEmptyTempPathAndWritesNothingSaveFillsIt) {
  struct Case {
    const char* button;
    std::string tempPath;
    bool fileWritten;
  };
  const Case cases[] = {{"Button7", "", false}, {"Button1", test::TestPlaces().tempDir, true}};
  for (const Case& c : cases) {
    SettingsFormDriver d;
    storedSettings(d.live);
    d.live.EncoderSet.EncoderPath.clear();
    d.live.LeechSet.TempPath.clear();
    EXPECT_TRUE(d.open(kPathsPage, [&] {
      d.click(c.button);
      // The boxes show what was filled in before the dialog closed.
      EXPECT_EQ(d.text("Edit1"), "l3enc") << c.button;
      EXPECT_EQ(d.text("Edit6"), c.tempPath) << c.button;
    }));
    EXPECT_EQ(d.live.EncoderSet.EncoderPath, "l3enc") << c.button;
    EXPECT_EQ(d.live.LeechSet.TempPath, c.tempPath) << c.button;
    EXPECT_EQ(fs::exists(d.iniPath()), c.fileWritten) << c.button;
  }
}

// Discard and Escape must behave alike: the dialog reports false, and a path chosen in it is
// dropped.
TEST(SettingsForm, DiscardOrEscapeKeepsTheLiveValuesAndTheFile) {
  for (const bool escape : {false, true}) {
    SettingsFormDriver d;
    storedSettings(d.live);
    // The content is only a marker: a write of any kind would change these bytes, so comparing
    // them later shows that the file was left alone.
    WriteFile(d.iniPath(), "the old file\r\n");
    TempDir chosen;
    // The answer has no trailing slash. The box is expected to show one added, so ".../new"
    // becomes ".../new/".
    d.choosers.answers = {chosen.path() + "new"};
    EXPECT_FALSE(d.open(kPathsPage, [&] {
      d.click("Button6OutPath");
      EXPECT_EQ(d.text("Edit5"), chosen.path() + "new/");
      if (escape)
        QTest::keyClick(d.form.get(), Qt::Key_Escape);
      else
        d.click("Button2");
    }));
    EXPECT_EQ(d.live.EnvSet.OutPath, "/srv/mp3/");
    EXPECT_EQ(ReadFile(d.iniPath()), "the old file\r\n");
    // Opening the same form again shows that the discarded choice did not survive in the working
    // copies: the box is filled from the live record once more.
    EXPECT_TRUE(d.open(kPathsPage, [&] {
      EXPECT_EQ(d.text("Edit5"), "/srv/mp3/");
      d.click("Button7");
    }));
  }
}

// The three bars keep match < skew < burst. Moving one pushes its neighbours just far enough to
// restore that order, and the text fields follow the bars that were pushed as well as the one
// moved.
TEST(SettingsForm, JitterAndBurstBarsPushEachOtherAtBothEnds) {
  SettingsFormDriver d;
  storedSettings(d.live);
  EXPECT_TRUE(d.open(kLeechPage, [&] {
    // End stops at 48 because two higher values must still fit above it: 48 pushes skew to 49, and
    // that pushes burst to 50.
    d.key("TrackBar5", Qt::Key_End);  // Jitter Match to 48
    EXPECT_EQ(d.text("Edit11"), "48");
    EXPECT_EQ(d.position("TrackBar4"), 49);
    EXPECT_EQ(d.text("Edit10"), "49");
    EXPECT_EQ(d.position("TrackBar2"), 50);
    EXPECT_EQ(d.text("Edit8"), "50");
    d.click("Button7");
  }));
  EXPECT_EQ(d.live.LeechSet.JitterMatch, 48);
  EXPECT_EQ(d.live.LeechSet.JitterSkew, 49);
  EXPECT_EQ(d.live.LeechSet.SectorBurst, 50);

  // This opening starts from the 48, 49 and 50 just stored, so lowering the burst has to drag both
  // other bars down: burst 3 leaves at most 2 for skew and 1 for match.
  EXPECT_TRUE(d.open(kLeechPage, [&] {
    d.key("TrackBar2", Qt::Key_Home);  // Sector Burst to 3
    EXPECT_EQ(d.position("TrackBar4"), 2);
    EXPECT_EQ(d.position("TrackBar5"), 1);
    // Skew goes from 2 to 3 and meets the burst at 3, so the burst moves to 4. Match is already
    // below skew and stays at 1.
    d.key("TrackBar4", Qt::Key_Right);  // skew 3 pushes the burst to 4
    EXPECT_EQ(d.position("TrackBar2"), 4);
    EXPECT_EQ(d.position("TrackBar5"), 1);
    d.click("Button7");
  }));
  EXPECT_EQ(d.live.LeechSet.SectorBurst, 4);
  EXPECT_EQ(d.live.LeechSet.JitterSkew, 3);
  EXPECT_EQ(d.live.LeechSet.JitterMatch, 1);
}

// Values that the bars cannot show are corrected when the page is filled. No bar is touched here,
// yet Use Now stores the corrected values.
TEST(SettingsForm, LeechPageFillClampsAndRestoresTheOrdering) {
  SettingsFormDriver d;
  storedSettings(d.live);
  TLeechSet& leech = d.live.LeechSet;
  // Three equal values break the strict order. The repair works upwards from match: 5 stays, skew
  // becomes 6 and burst becomes 7.
  leech.SectorBurst = leech.JitterSkew = leech.JitterMatch = 5;
  leech.SpinUpDelay = 99;   // a hand-edited file
  leech.JitterRetry = -4;
  leech.BufferSize = 4000;  // between two steps of the scale
  EXPECT_TRUE(d.open(kLeechPage, [&] {
    EXPECT_EQ(d.text("Edit8"), "7");
    EXPECT_EQ(d.text("Edit10"), "6");
    EXPECT_EQ(d.text("Edit11"), "5");
    EXPECT_EQ(d.text("Edit7"), "20");
    EXPECT_EQ(d.text("Edit12"), "0");
    // 4000 is not a size on the scale, so the bar takes the step below it: position 36, which
    // stands for 3840.
    EXPECT_EQ(d.position("TrackBar7"), 36);
    EXPECT_EQ(d.text("EditBuffer"), "3840");
    d.click("Button7");
  }));
  EXPECT_EQ(leech.SectorBurst, 7);
  EXPECT_EQ(leech.JitterSkew, 6);
  EXPECT_EQ(leech.JitterMatch, 5);
  EXPECT_EQ(leech.SpinUpDelay, 20);
  EXPECT_EQ(leech.JitterRetry, 0);
  EXPECT_EQ(leech.BufferSize, 3840);
}

TEST(SettingsForm, BufferBarShowsTheScaleAndTypedTextIsNeverRead) {
  SettingsFormDriver d;
  storedSettings(d.live);
  EXPECT_TRUE(d.open(kLeechPage, [&] {
    auto* bar = d.find<QSlider>("TrackBar7");
    // Position 29 is 2048 and one key press to the right gives position 30, which is 2304. The bar
    // moves over sizes in uneven steps, not over the sizes themselves.
    bar->setValue(29);
    EXPECT_EQ(d.text("EditBuffer"), "2048");
    d.key("TrackBar7", Qt::Key_Right);
    EXPECT_EQ(d.text("EditBuffer"), "2304");
    auto* box = d.find<QLineEdit>("EditBuffer");
    box->selectAll();
    // Whatever the box does with these keys, the size stored by Use Now must still be the bar's
    // 2304 and not 999.
    QTest::keyClicks(box, "999");
    d.click("Button7");
  }));
  EXPECT_EQ(d.live.LeechSet.BufferSize, 2304);
}

// Default acts on the grabber's options only. The drive and the two directories live in the same
// record, so a reset that replaced the record as a whole would lose them.
TEST(SettingsForm, DefaultResetsTheGrabberButNotTheDriveOrThePaths) {
  SettingsFormDriver d;
  storedSettings(d.live);
  TLeechSet& leech = d.live.LeechSet;
  // These values are set away from the defaults so that a field the reset missed would show up in
  // the switches below.
  leech.SpinUpDelay = 20;
  leech.SectorBurst = 50;
  leech.JitterSkew = 49;
  leech.JitterMatch = 48;
  leech.SectorRetry = leech.JitterRetry = 0;
  leech.BufferSize = 4864;
  leech.AbortOnJitter = false;
  leech.OverrideDetection = leech.RawOutput = true;
  EXPECT_TRUE(d.open(kLeechPage, [&] {
    d.click("Button3");
    EXPECT_EQ(d.text("EditBuffer"), "64");
    EXPECT_TRUE(d.find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("CheckBoxRawOutput")->isChecked());
    d.click("Button7");
  }));
  // The switches are built from the record after Use Now, so one string comparison covers the
  // numeric options and the flags together. The 64 in it is the size the box showed after the
  // reset.
  leech.BuildSwitches();
  EXPECT_EQ(leech.Switches, " -a -d1 -b27 -r5 -s5 -m3 -j9 -w64");
  EXPECT_EQ(leech.CDDrive, "/dev/sr1");
  EXPECT_EQ(leech.LeechPath, "/opt/leech/");
  EXPECT_EQ(leech.TempPath, "/scratch/");
}

// Each control is flipped away from its starting state, so a control that wrote nothing, or wrote
// to another field, would leave an expected value wrong. Beep starts as true in storedSettings and
// therefore ends as false.
TEST(SettingsForm, GeneralPageControlsWriteTheirFields) {
  SettingsFormDriver d;
  storedSettings(d.live);
  EXPECT_TRUE(d.open(kGeneralPage, [&] {
    EXPECT_TRUE(d.find<QRadioButton>("RadioMode1Window")->isChecked());
    EXPECT_TRUE(d.find<QRadioButton>("RadioMode2Foreground")->isChecked());
    d.toggle("RadioMode1FullScreen");
    d.toggle("RadioMode2Background");
    d.toggle("CheckBoxBeep");
    d.toggle("CheckBoxLowPriority");
    d.click("Button7");
  }));
  EXPECT_TRUE(d.live.EnvSet.FullScreen);
  EXPECT_TRUE(d.live.EnvSet.Background);
  EXPECT_FALSE(d.live.EnvSet.Beep);
  EXPECT_TRUE(d.live.EnvSet.LowPriority);
}

TEST(SettingsForm, EncoderJobsRangeOverTheCoresAndSaveStoresThem) {
  const int cores = AvailableCores();
  SettingsFormDriver d;
  storedSettings(d.live);
  // More jobs than this machine has cores must be cut to the core count when the page is filled.
  d.live.EnvSet.EncoderJobs = cores + 5;  // a file from a bigger machine, read before the move
  EXPECT_TRUE(d.open(kGeneralPage, [&] {
    auto* spin = d.find<QSpinBox>("SpinEncoderJobs");
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), cores);
    EXPECT_EQ(spin->value(), cores);
    spin->setFocus();
    // Page Down takes ten off the value, so the number of presses depends on the cores. With 16
    // cores there are two: 16 to 6, then 6 to the minimum 1.
    for (int i = 0; i <= cores / 10; ++i) QTest::keyClick(spin, Qt::Key_PageDown);  // never below 1
    EXPECT_EQ(spin->value(), 1);
    QTest::keyClick(spin, Qt::Key_Up);
    d.click("Button1");
  }));
  // One step up from 1 gives 2, but on a machine with a single core the maximum holds the value at
  // 1.
  const int expected = std::min(2, cores);
  EXPECT_EQ(d.live.EnvSet.EncoderJobs, expected);
  EXPECT_EQ(readBack(d.dir.path()).env.EncoderJobs, expected);
  // Line 21, after the grabber's twenty and before the disc lines.
  std::string text = ReadFile(d.iniPath());
  std::size_t lineStart = 0;
  for (int line = 1; line < 21; ++line) lineStart = text.find("\r\n", lineStart) + 2;
  EXPECT_EQ(text.substr(lineStart, text.find("\r\n", lineStart) - lineStart), std::to_string(expected));
}

TEST(SettingsForm, DriveBoxListsTheDrivesKeepsTheCurrentOneAndTakesADiscImage) {
  SettingsFormDriver d;
  storedSettings(d.live);
  TempDir images;
  WriteFile(images.path() + "album.cue", "");
  d.live.LeechSet.CDDrive = images.path() + "album.cue";
  // The chooser is asked twice: the first answer is a file, and nullopt stands for a cancelled
  // choice.
  d.choosers.answers = {images.path() + "other.toc", std::nullopt};
  EXPECT_TRUE(d.open(kGeneralPage, [&] {
    auto* box = d.find<QComboBox>("DriveComboBox1");
    // Asserted because the key presses below rely on this list: Home must reach a drive and End
    // must reach the entry that asks for an image.
    ASSERT_EQ(box->count(), 4);  // two drives, the image, "Disc image file..."
    EXPECT_EQ(box->currentText().toStdString(), images.path() + "album.cue");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);  // the user picks another disc image
    EXPECT_EQ(box->currentText().toStdString(), images.path() + "other.toc");
    QTest::keyClick(box, Qt::Key_Home);  // then the first drive
    EXPECT_EQ(box->currentText(), "/dev/sr0");
    // A cancelled choice must fall back to the drive selected before. Otherwise the entry's own
    // caption could end up as the drive's name.
    QTest::keyClick(box, Qt::Key_End);  // and cancels choosing an image
    EXPECT_EQ(box->currentText(), "/dev/sr0");
    d.click("Button7");
  }));
  // Two questions for two presses of End: filling the box and moving to the first drive must not
  // open the chooser.
  ASSERT_EQ(d.choosers.asked.size(), 2u);
  EXPECT_EQ(d.choosers.asked[0].startIn, images.path());  // beside the image in use
  EXPECT_EQ(d.live.LeechSet.CDDrive, "/dev/sr0");
}

TEST(SettingsForm, DirectoryButtonsSetTheirPathsAndWarnAboutMissingPrograms) {
  TempDir full;  // holds the encoder, the grabber and its manual
  for (const char* name : {"l3enc", "leech", "leech.inf"}) WriteFile(full.path() + name, "");
  TempDir empty;
  // TempDir paths end in a slash. Cutting it off gives the other form a chosen directory can have,
  // and the cases use both forms.
  const std::string fullDir = full.path().substr(0, full.path().size() - 1);
  const std::string emptyDir = empty.path().substr(0, empty.path().size() - 1);

  struct Case {
    const char* button;
    const char* box;
    const char* title;
    std::string chosen;
    std::string shown;
    std::vector<std::string> warnings;
  };
  // A missing program brings a warning but does not refuse the directory: the path is still shown
  // as chosen. The grabber's directory is checked for two files, so an empty one gives two
  // warnings, in this order.
  const Case cases[] = {
      {"Button6OutPath", "Edit5", "Set OutPut directory", "/", "/", {}},
      {"Button6OutPath", "Edit5", "Set OutPut directory", emptyDir, empty.path(), {}},
      {"Button7TempPath", "Edit6", "Set temp directory fow CD-grabber", empty.path(), empty.path(), {}},
      {"Button3Path", "Edit1", "Set path to L3enc for OS2", fullDir, full.path() + "l3enc", {}},
      {"Button3Path", "Edit1", "Set path to L3enc for OS2", emptyDir, empty.path() + "l3enc",
       {"L3enc.exe cannot be found in selected directory!!"}},
      {"Button5", "Edit4", "Select Leech directory", fullDir, full.path(), {}},
      {"Button5", "Edit4", "Select Leech directory", emptyDir, empty.path(),
       {"Leech.exe not found in selected directory!!", "Leech.inf not found in selected directory!!"}},
  };
  for (const Case& c : cases) {
    SettingsFormDriver d;
    storedSettings(d.live);
    // There is only one answer for two clicks, so the second click finds none left and counts as
    // cancelled.
    d.choosers.answers = {c.chosen};
    // A warning is a modal box: by the time it shows, the box and the
    // field must already hold the new path.
    std::vector<std::string> shownDuringBox;
    d.messages.whileOpen = [&] { shownDuringBox.push_back(d.text(c.box)); };
    EXPECT_TRUE(d.open(kPathsPage, [&] {
      d.click(c.button);
      EXPECT_EQ(d.text(c.box), c.shown) << c.button << " " << c.chosen;
      d.click(c.button);  // cancelled: nothing changes
      EXPECT_EQ(d.text(c.box), c.shown) << c.button << " " << c.chosen;
      d.click("Button7");
    }));
    ASSERT_EQ(d.choosers.asked.size(), 2u);
    EXPECT_EQ(d.choosers.asked[0].title, c.title);
    // The full list is compared after both clicks, so this also shows that the cancelled one did
    // not warn again.
    EXPECT_EQ(d.messages.texts(), c.warnings) << c.button << " " << c.chosen;
    for (const std::string& during : shownDuringBox) EXPECT_EQ(during, c.shown);
  }
}

// Four different directories are used, so a path that landed in another field could not pass
// unnoticed.
TEST(SettingsForm, ChosenPathsLandInTheRecordsTheyBelongTo) {
  SettingsFormDriver d;
  storedSettings(d.live);
  TempDir a, b, c, e;
  d.choosers.answers = {a.path(), b.path(), c.path(), e.path()};
  EXPECT_TRUE(d.open(kPathsPage, [&] {
    // The buttons have to be pressed in the order of the answers above, because each click takes
    // the next one.
    for (const char* button : {"Button3Path", "Button5", "Button6OutPath", "Button7TempPath"}) d.click(button);
    d.click("Button1");
  }));
  const Stored stored = readBack(d.dir.path());
  // One loop runs the same four checks on both places; the null pointer selects the records read
  // back from the file.
  const LiveSettings* const bothPlaces[] = {&d.live, nullptr};  // the live records, then the file
  for (const LiveSettings* records : bothPlaces) {
    const TEncoderSet& encoder = records ? records->EncoderSet : stored.encoder;
    const TEnvSet& env = records ? records->EnvSet : stored.env;
    const TLeechSet& leech = records ? records->LeechSet : stored.leech;
    EXPECT_EQ(encoder.EncoderPath, a.path() + "l3enc");
    EXPECT_EQ(leech.LeechPath, b.path());
    EXPECT_EQ(env.OutPath, c.path());
    EXPECT_EQ(leech.TempPath, e.path());
  }
}

// Help has to use the directory the dialog shows at that moment. It was chosen just before on the
// Paths page and is later discarded, so the live record never holds it.
TEST(SettingsForm, LeechHelpOpensTheManualOfTheGrabberDirectoryShown) {
  SettingsFormDriver d;
  storedSettings(d.live);
  TempDir grabber;
  d.choosers.answers = {grabber.path()};
  // A result other than zero stands for a viewer that failed to start, and the same number must
  // appear in the message.
  d.viewerResult = 2;
  EXPECT_FALSE(d.open(kPathsPage, [&] {
    d.click("Button5");
    d.find<QTabWidget>("Notebook")->setCurrentIndex(kLeechPage);
    d.click("Button4");
    d.click("Button2");
  }));
  EXPECT_EQ(d.manualsOpened, std::vector<std::string>{grabber.path() + "leech.inf"});
  const auto texts = d.messages.texts();
  ASSERT_FALSE(texts.empty());
  // Only the last message is compared, because choosing the empty grabber directory has already
  // produced warnings of its own.
  EXPECT_EQ(texts.back(), "Error - Something went wrong with Leech Help!\n\rError Code: 2");
}

TEST(SettingsForm, FailedSaveNamesTheFileKeepsTheDialogOpenAndTheOldFileWhole) {
  SettingsFormDriver d;
  storedSettings(d.live);
  WriteFile(d.iniPath(), "the old file\r\n");
  TempDir good;
  // A directory name with a line break cannot be stored in a line.
  d.choosers.answers = {"/tmp/two\nlines", good.path()};
  // One opening covers both attempts: the first Save fails and leaves the dialog usable, then a
  // storable path is chosen and the second Save closes it with true.
  EXPECT_TRUE(d.open(kPathsPage, [&] {
    d.click("Button7TempPath");
    d.click("Button1");
    EXPECT_TRUE(d.form->isVisible());
    EXPECT_EQ(d.text("Edit6"), "/tmp/two\nlines/");
    EXPECT_EQ(ReadFile(d.iniPath()), "the old file\r\n");
    d.click("Button7TempPath");
    d.click("Button1");
  }));
  const auto texts = d.messages.texts();
  // Exactly one box is expected, the one from the failed Save; the second Save must succeed
  // without a message.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(d.iniPath()), std::string::npos) << texts[0];
  EXPECT_EQ(readBack(d.dir.path()).leech.TempPath, good.path());
}

// In the first-run dialog only Save closes; when Save fails there, the box
// says how to go on. Elsewhere "Use Now" and "Discard Changes" are at hand,
// and the box names only the failure.
TEST(SettingsForm, AFailedFirstRunSaveSaysHowToGoOn) {
  const struct {
    const char* opening;
    bool firstRun;
    std::string after;
  } cases[] = {
      {"first run", true,
       "\n\rPress Escape or close this dialog to go on with the default settings for this run; nothing is saved."},
      {"from a window", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opening);
    SettingsFormDriver d;
    fs::create_directory(d.iniPath());  // no file can be written there
    const auto saveFails = [&] {
      d.click("Button1");
      EXPECT_TRUE(d.form->isVisible());
    };
    if (c.firstRun) {
      // The start-up call below does not return until the dialog is closed, so the steps are
      // queued first and run once its event loop starts. The references they capture stay valid
      // because that call ends within this scope.
      QTimer::singleShot(0, d.form.get(), [&] {
        saveFails();
        QTest::keyClick(d.form.get(), Qt::Key_Escape);
      });
      // False means that no settings were loaded, yet the live records already hold the defaults
      // to go on with.
      EXPECT_FALSE(RunSettingsStartup(d.live, d.dir.path(), test::TestPlaces(), *d.form));
      EXPECT_EQ(d.live.EnvSet.OutPath, test::TestPlaces().musicDir) << "the defaults, as the box said";
    } else {
      EXPECT_FALSE(d.open(kPathsPage, [&] {
        saveFails();
        d.click("Button2");
      }));
    }
    EXPECT_EQ(d.messages.texts(),
              std::vector<std::string>{"Cannot write " + d.iniPath() + ": it is not a regular file" + c.after});
  }
}

// The DOS and ToMPG rows belong to encoders Tonvik does not drive: their
// "..." buttons are greyed with their fields. No path field takes typing
// (the choosers set and check them), and none looks as if it did.
TEST(SettingsForm, PathRowsOfferOnlyWhatWorks) {
  SettingsFormDriver d;
  storedSettings(d.live);
  const struct {
    const char* field;
    const char* button;
    bool offered;
  } rows[] = {{"Edit1", "Button3Path", true},  {"Edit2", "Button4Path", false}, {"Edit3", "Button5Path", false},
              {"Edit4", "Button5", true},      {"Edit5", "Button6OutPath", true}, {"Edit6", "Button7TempPath", true}};
  EXPECT_FALSE(d.open(kPathsPage, [&] {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.field);
      auto* field = d.find<QLineEdit>(row.field);
      EXPECT_EQ(field->isEnabled(), row.offered);
      EXPECT_EQ(d.find<QPushButton>(row.button)->isEnabled(), row.offered);
      EXPECT_TRUE(field->isReadOnly());
      // Colours are compared as names so that a failure prints readable text.
      EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Base).name().toStdString(),
                d.form->palette().color(QPalette::Active, QPalette::Window).name().toStdString())
          << "drawn on the dialog's own background, not as a text field";
      // Greyed fields cannot take the focus, so typing is tried only in the offered ones.
      if (!row.offered) continue;
      const std::string before = d.text(row.field);
      field->setFocus();
      QTest::keyClicks(field, "typed");
      EXPECT_EQ(d.text(row.field), before);
    }
    d.click("Button2");
  }));
}

TEST(SettingsForm, FirstRunOpensOnPathsWithOnlySaveAndShowsAllButtonsAfterwards) {
  // Start-up returns false either way, since no file existed to load. Saving and escaping differ
  // only in whether tonvik.ini exists afterwards; the default paths are in the live record in both
  // cases.
  for (const bool save : {true, false}) {
    SettingsFormDriver d;
    // Guards against a dialog that never opened: the checks inside the timer would then not run,
    // and the test would pass without them.
    bool checked = false;
    QTimer::singleShot(0, d.form.get(), [&] {
      checked = true;
      EXPECT_EQ(d.find<QTabWidget>("Notebook")->currentIndex(), kPathsPage);
      EXPECT_TRUE(d.find<QPushButton>("Button1")->isVisible());
      EXPECT_FALSE(d.find<QPushButton>("Button2")->isVisible());
      EXPECT_FALSE(d.find<QPushButton>("Button7")->isVisible());
      EXPECT_EQ(d.text("Edit5"), test::TestPlaces().musicDir);
      if (save)
        d.click("Button1");
      else
        QTest::keyClick(d.form.get(), Qt::Key_Escape);
    });
    LiveSettings& live = d.live;
    EXPECT_FALSE(RunSettingsStartup(live, d.dir.path(), test::TestPlaces(), *d.form));
    EXPECT_TRUE(checked);
    EXPECT_EQ(fs::exists(d.iniPath()), save);
    EXPECT_EQ(live.EnvSet.OutPath, test::TestPlaces().musicDir);
    // The same form is opened again in the ordinary way, to show that hiding the two buttons
    // lasted only for the first run. Button2 closes it, so the result is false.
    EXPECT_TRUE(d.open(kGeneralPage, [&] {
      EXPECT_TRUE(d.find<QPushButton>("Button2")->isVisible());
      EXPECT_TRUE(d.find<QPushButton>("Button7")->isVisible());
      d.click("Button2");
    }) == false);
  }
}

TEST(SettingsForm, EveryControlHasAnAccessibleName) {
  SettingsFormDriver d;
  storedSettings(d.live);
  EXPECT_FALSE(d.open(kGeneralPage, [&] {
    // The search goes through the whole widget tree, so controls on pages not currently shown are
    // checked too, and a control added later is covered without changing this test.
    for (QWidget* widget : d.form->findChildren<QWidget*>()) {
      if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QAbstractSlider*>(widget) &&
          !qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget) &&
          !qobject_cast<QAbstractSpinBox*>(widget))
        continue;
      // A spin box's text field is its own part: the spin box carries the name.
      if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) continue;
      if (widget->objectName().isEmpty()) continue;  // Qt's own parts: the tab bar's scroll arrows
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      ASSERT_TRUE(accessible) << widget->objectName().toStdString();
      EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << widget->objectName().toStdString();
    }
    const auto name = [&](const char* object) {
      return QAccessible::queryAccessibleInterface(d.find<QWidget>(object))->text(QAccessible::Name).toStdString();
    };
    // A bar and the field beside it carry the same name, so a screen reader says what the number
    // belongs to whichever of them has the focus.
    EXPECT_EQ(name("TrackBar5"), "Jitter Match");
    EXPECT_EQ(name("Edit11"), "Jitter Match");
    EXPECT_EQ(name("Edit5"), "OutPut:");
    EXPECT_EQ(name("SpinEncoderJobs"), "Encoder jobs at once");
    d.click("Button2");
  }));
}

// Paths are shown in line edits and the drive box, which never read markup:
// the names come back as they are, read from the records or chosen.
TEST(SettingsForm, PathsNamedLikeMarkupAreShownAsTheyAre) {
  for (const char* name : test::kHostileNames) {
    SCOPED_TRACE(name);
    SettingsFormDriver d;
    storedSettings(d.live);
    // The name is placed inside every path, and each box must give back exactly the same
    // characters.
    const std::string base = std::string("/srv/") + name;
    d.live.EncoderSet.EncoderPath = base + "/l3enc";
    d.live.LeechSet.LeechPath = base + "/leech/";
    d.live.EnvSet.OutPath = base + "/mp3/";
    d.live.LeechSet.TempPath = base + "/tmp/";
    d.live.LeechSet.CDDrive = base + ".cue";
    d.choosers.answers = {base + "/chosen"};
    EXPECT_FALSE(d.open(kPathsPage, [&] {
      EXPECT_EQ(d.text("Edit1"), base + "/l3enc");
      EXPECT_EQ(d.text("Edit4"), base + "/leech/");
      EXPECT_EQ(d.text("Edit5"), base + "/mp3/");
      EXPECT_EQ(d.text("Edit6"), base + "/tmp/");
      d.click("Button6OutPath");
      EXPECT_EQ(d.text("Edit5"), base + "/chosen/");
      d.click("Button2");
    }));
    // The drive box is on the General page, so it needs a second opening. The first one was
    // discarded, which leaves the live records as set above.
    EXPECT_FALSE(d.open(kGeneralPage, [&] {
      EXPECT_EQ(d.find<QComboBox>("DriveComboBox1")->currentText().toStdString(), base + ".cue");
      d.click("Button2");
    }));
  }
}

}  // namespace
}  // namespace tonvik
