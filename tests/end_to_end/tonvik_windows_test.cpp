// Tonvik as a user runs it: the application shell with both real windows,
// their real timers and the real launcher, starting the real l3enc and
// leech on generated WAVs and a generated disc image. Only the message
// boxes, the file dialog and the tones are answered or recorded here.
#include <csignal>
#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/application_shell.h"
#include "cdgrab/form_cd.h"
#include "disc_images.h"
#include "encoding/main_form.h"
#include "settings/settings_pages.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Upper limit in milliseconds (four minutes) for each wait. QTest::qWaitFor returns as soon as its
// condition holds, so a large value slows only failing tests.
constexpr int kLongWorkMs = 240000;  // real programs on a busy two-core machine

// Each test calls start() before using the window helpers, because shell is null until then. Tests
// act through real widgets found by object name, and read the outcome from the windows, the
// recorded messages and the files under dir.
class TonvikWindows : public ::testing::Test {
protected:
  TonvikWindows() {
    fixtures::writeImage(image, dir.path() + "disc");
    fs::create_directories(dir.path() + "mp3");
    fs::create_directories(dir.path() + "tmp");
  }
  // The shell holds a pointer to messages and a callback that reads chosen, so it goes while both
  // still exist.
  ~TonvikWindows() override { shell.reset(); }

  // The trailing slash matters because callers append to this string or pass it on as a directory.
  std::string toolsDir() const { return fs::path(L3ENC_PATH).parent_path().string() + "/"; }
  std::string mp3(const std::string& name) const { return dir.path() + "mp3/" + name; }

  void start(const std::string& encoderPath = "l3enc") {
    const DefaultPlaces places{encoderPath, toolsDir(), dir.path() + "mp3/", dir.path() + "tmp/",
                               dir.path() + "disc/" + image.name + ".cue"};
    // The settings are stored before the shell is built, in the directory it is given as
    // currentDir.
    ASSERT_TRUE(StoreStartSettings(dir.path(), places, [](LiveSettings& stored) { stored.EnvSet.Beep = false; }));

    ShellOptions options;
    options.currentDir = dir.path();
    options.launcher.exeDir = toolsDir();
    options.messages = &messages;
    options.makeTones = [] { return std::make_unique<RecordingTones>(); };
    // No drives are listed, so the machine's own hardware cannot affect the result; the disc comes
    // from the .cue path above.
    options.settingsSeams.listDrives = [] { return std::vector<std::string>{}; };
    // Reads chosen when the dialog would open, so a test can set it after start().
    options.chooseInputFiles = [this](QWidget*) { return chosen; };
    shell = std::make_unique<ApplicationShell>(std::move(options));
    shell->showMainWindow();
  }
  template <typename W>
  W* inMain(const char* name) {
    auto* widget = shell->MainForm().findChild<W*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
  }
  template <typename W>
  W* inCd(const char* name) {
    auto* widget = shell->FormCD().findChild<W*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
  }
  // The Run button's enabled state stands for "no encoding under way"; cdIdle() reads the Scan
  // button the same way.
  bool mainIdle() { return inMain<QPushButton>("BitBtnRun")->isEnabled(); }
  bool cdIdle() { return inCd<QPushButton>("BitBtn1")->isEnabled(); }

  fixtures::ImageSpec image = fixtures::tonesImage();
  TempDir dir;
  RecordingMessages messages;
  QStringList chosen;
  std::unique_ptr<ApplicationShell> shell;
};

TEST_F(TonvikWindows, AScannedDiscIsGrabbedAndEncodedTrackByTrack) {
  start();
  QTest::mouseClick(inMain<QPushButton>("BitBtnOpenCD"), Qt::LeftButton);
  ASSERT_TRUE(shell->FormCD().isVisible());

  QTest::mouseClick(inCd<QPushButton>("BitBtn1"), Qt::LeftButton);  // Scan
  auto* list = inCd<QListWidget>("ListBox1");
  // Idle alone could hold before the scan has listed anything, so rows are required as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cdIdle() && list->count() > 0; }, kLongWorkMs))
      << (messages.texts().empty() ? "" : messages.texts().front());
  // Six rows come before the tracks: four about the disc and two of table heading. Track n is
  // therefore row n + 5, which makes items 6 and 7 tracks 1 and 2.
  ASSERT_EQ(list->count(), static_cast<int>(6 + image.tracks.size()));

  // Tracks 1 and 2, as a user picks them: a click, then a Ctrl-click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6)).center());
  // Ctrl adds to the selection; a plain click would replace track 1.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(7)).center());
  // Clicks near the left edge, on the button itself. The default is the widget's centre, which can
  // miss both indicator and label when the widget is wide.
  QTest::mouseClick(inCd<QRadioButton>("RadioButtonAutoEncode"), Qt::LeftButton, {}, QPoint(6, 8));
  ASSERT_TRUE(inCd<QRadioButton>("RadioButtonAutoEncode")->isChecked());
  QTest::mouseClick(inCd<QPushButton>("BitBtnLeech"), Qt::LeftButton);

  const std::string first = mp3("Track_01.mp3"), second = mp3("Track_02.mp3");
  // The second file can exist while it is still being written, so both windows must be idle too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(second) && cdIdle() && mainIdle(); }, kLongWorkMs))
      << (messages.texts().empty() ? "" : messages.texts().front());
  EXPECT_TRUE(shell->MainForm().encodingList().empty());
  EXPECT_EQ(inMain<QListWidget>("ListFiles")->count(), 0);
  for (int track : {1, 2}) {
    const Mp3Contents contents = probeMp3(mp3("Track_0" + std::to_string(track) + ".mp3"));
    ASSERT_TRUE(contents.valid) << track;
    ASSERT_TRUE(contents.id3.contains("TIT2")) << track;
    EXPECT_EQ(contents.id3.at("TIT2"), image.tracks[static_cast<std::size_t>(track - 1)].title);
    // Samples are interleaved left and right, so half their number is the length per channel. The
    // tolerance of 1152 is one MPEG-1 Layer III frame.
    const double expected = static_cast<double>(fixtures::trackSamples(image, track).size()) / 2;
    EXPECT_NEAR(static_cast<double>(contents.framesPerChannel()), expected, 1152.0);
  }
  EXPECT_FALSE(fs::exists(mp3("Track_03.mp3")));
  // The streamed front() is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

TEST_F(TonvikWindows, AddedWavsAreEncodedAndExactlyThoseInputsErased) {
  start();
  // The third WAV is never chosen, so its survival shows that erasing is limited to the run's
  // inputs.
  const std::string first = dir.path() + "first song.wav", second = dir.path() + "second.wav",
                    other = dir.path() + "other.wav";
  for (const std::string& path : {first, second, other}) writeWav(path, tone(44100, 2, 1.0), 2, 44100);
  chosen = {QString::fromStdString(first), QString::fromStdString(second)};
  shell->MainForm().findChild<QAction*>("MenuItem1")->trigger();
  ASSERT_EQ(inMain<QListWidget>("ListFiles")->count(), 2);
  QTest::mouseClick(inMain<QCheckBox>("CheckBoxMSRIFF"), Qt::LeftButton, {}, QPoint(6, 10));
  QTest::mouseClick(inMain<QCheckBox>("CheckBoxErase"), Qt::LeftButton, {}, QPoint(6, 10));
  ASSERT_TRUE(shell->MainForm().settings().EnvSet.EraseAfterEncoding);

  // Queued before the click, since the question comes up while the run is being started.
  messages.answerNext(true);  // "Are you sure you want to ERASE ALL input files after encoding?"
  QTest::mouseClick(inMain<QPushButton>("BitBtnRun"), Qt::LeftButton);
  // Waits for busy first; waiting only for idle could succeed before the run has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !mainIdle(); }, kLongWorkMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainIdle(); }, kLongWorkMs));

  EXPECT_TRUE(shell->MainForm().encodingList().empty());
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(other));
  for (const char* name : {"first song.mp3", "second.mp3"}) {
    const Mp3Contents contents = probeMp3(mp3(name));
    ASSERT_TRUE(contents.valid) << name;
    // One second is 44100 samples. Filling whole frames gives 39 * 1152 = 44928, which is 828 over
    // and within the tolerance.
    EXPECT_NEAR(static_cast<double>(contents.framesPerChannel()), 44100.0, 1152.0) << name;
  }
  EXPECT_EQ(messages.texts().size(), 1u) << "only the erase question";
}

TEST_F(TonvikWindows, OnlyTheMainWindowShowsAtStartAndClosingItClosesTheCdWindowToo) {
  start();
  EXPECT_TRUE(shell->MainForm().isVisible());
  EXPECT_FALSE(shell->FormCD().isVisible());
  EXPECT_FALSE(shell->MainForm().settingsForm().isVisible());

  QTest::mouseClick(inMain<QPushButton>("BitBtnOpenCD"), Qt::LeftButton);
  EXPECT_TRUE(shell->FormCD().WindowOpen());
  QTest::mouseClick(inCd<QPushButton>("ButtonCacel"), Qt::LeftButton);
  EXPECT_FALSE(shell->FormCD().isVisible());
  EXPECT_TRUE(shell->MainForm().isVisible()) << "closing the CD window never ends the program";

  QTest::mouseClick(inMain<QPushButton>("BitBtnOpenCD"), Qt::LeftButton);
  ASSERT_TRUE(shell->FormCD().isVisible());
  shell->MainForm().close();
  EXPECT_FALSE(shell->FormCD().isVisible());
  EXPECT_FALSE(shell->FormCD().WindowOpen());
}

// The settings dialog's drive tools as the shell wires them: the real
// grabber asked, off the UI thread, what the chosen drive is.
TEST_F(TonvikWindows, TheDiscsPageAsksTheGrabberWhatTheDriveIs) {
  start();
  TSettingsForm& dialog = shell->MainForm().settingsForm();
  bool named = false;
  QTimer::singleShot(0, &dialog, [&] {
    auto* drive = dialog.findChild<QLabel*>("LabelDriveName");
    named = QTest::qWaitFor([&] { return drive->text() == "a disc image: offset 0"; }, kLongWorkMs);
    EXPECT_TRUE(named) << drive->text().toStdString();
    EXPECT_FALSE(dialog.findChild<QSpinBox*>("SpinReadOffset")->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  });
  dialog.ShowSettings(kDiscsPage);
  EXPECT_TRUE(named);
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

// An encoder that ignores the hang-up and the polite stop must still go
// when Tonvik goes, with everything it started.
TEST_F(TonvikWindows, NoEncoderOutlivesTheProgram) {
  const std::string pidFile = dir.path() + "encoder.pid";
  const std::string stubborn = dir.path() + "stubborn-encoder";
  // Signals ignored with an empty trap stay ignored in child processes, so each sleep resists them
  // too. $$ is the script's own process ID.
  WriteFile(stubborn, "#!/bin/sh\ntrap '' HUP TERM\necho $$ > '" + pidFile + "'\nwhile :; do sleep 1; done\n");
  fs::permissions(stubborn, fs::perms::owner_all);
  start(stubborn);
  const std::string input = dir.path() + "in.wav";
  writeWav(input, tone(44100, 2, 1.0), 2, 44100);
  chosen = {QString::fromStdString(input)};
  shell->MainForm().findChild<QAction*>("MenuItem1")->trigger();
  QTest::mouseClick(inMain<QPushButton>("BitBtnRun"), Qt::LeftButton);
  // The shell creates the file before echo fills it, and std::stoi throws on empty text, so the
  // size is checked too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(pidFile) && fs::file_size(pidFile) > 0; }, kLongWorkMs));
  const pid_t encoder = std::stoi(ReadFile(pidFile));
  // Signal 0 delivers nothing and only tests that the process exists.
  ASSERT_EQ(::kill(encoder, 0), 0);

  shell->MainForm().close();
  shell.reset();
  // ESRCH means no such process, unlike a permission error. A finished child that nobody has
  // waited for still counts as existing, so this also requires it to be reaped.
  EXPECT_TRUE(WaitUntil([&] { return ::kill(encoder, 0) != 0 && errno == ESRCH; }));
}

// Returns the command's standard output followed by "exit N", so one comparison covers both.
// Standard error is included only if the command redirects it; a failed popen gives an empty
// string.
std::string outputOf(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    text += "exit " + std::to_string(WEXITSTATUS(::pclose(pipe)));
  }
  return text;
}

TEST(TonvikProgram, AnswersHelpAndVersionWithoutADisplay) {
  // QT_QPA_PLATFORM is removed too, since an inherited "offscreen" would let Qt start without a
  // display.
  const std::string tonvik = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + TONVIK_BINARY;
  EXPECT_EQ(outputOf(tonvik + " --version"), "tonvik " TONVIK_VERSION "\nexit 0");
  const std::string help = outputOf(tonvik + " --help");
  // rfind with position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(help.rfind("Usage: tonvik", 0), 0u) << help;
  EXPECT_NE(help.find("tonvik.ini"), std::string::npos);
  EXPECT_NE(help.find("exit 0"), std::string::npos);
  // With standard error discarded, a bare "exit 2" shows that nothing went to standard output.
  EXPECT_EQ(outputOf(tonvik + " --frobnicate 2>/dev/null"), "exit 2");
  EXPECT_EQ(outputOf(tonvik + " 2>&1"), "tonvik: there is no display to show the windows on (DISPLAY is not set)\nexit 1");
}

}  // namespace
}  // namespace tonvik
