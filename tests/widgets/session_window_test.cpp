// The session window over real children writing the file it follows:
// l3enc's percentage redraws overwrite their line, the slot's next job
// starts the text afresh in the same window, the first showing follows the
// session's mode, closing by the user is told and finish() is not, and the
// scrollback keeps the last 1000 lines.
#include "sessions/session_window.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/spawn.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using namespace test;

constexpr int kPatienceMs = 60000;

// Polls with the event loop running, so the window's timer ticks.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = kPatienceMs) {
  return QTest::qWaitFor(condition, timeoutMs);
}

// /bin/sh -c script, with its standard output going to `outPath` (created
// or truncated, as the slot's next job does); waits for its end.
void runShell(const std::string& script, const std::string& outPath) {
  const pid_t pid = Spawn().open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644).start("/bin/sh", {"/bin/sh", "-c", script});
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;
}

QPlainTextEdit* view(SessionWindow& window) { return window.findChild<QPlainTextEdit*>("SessionText"); }

QString shown(SessionWindow& window) { return view(window)->toPlainText(); }

int percentLines(const QString& text) {
  int count = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) count += line.contains(QLatin1Char('%'));
  return count;
}

TEST(SessionWindow, ShowsL3encsRedrawsInPlace) {
  TempDir dir;
  const std::string input = dir.path() + "song.wav";
  // At a hundred times real time or more, minutes of sound take a few of
  // l3enc's 200 ms redraws.
  writeWav(input, tone(44100, 2, 150.0), 2, 44100);
  const std::string output = dir.path() + "l3enc.out";
  WriteFile(output, "");
  SessionWindow window;
  window.carry("Compressing file: song.wav", output, false, false);

  const pid_t l3enc = startL3enc({input, dir.path() + "song.mp3", "-wav", "-br", "128000"}, dir.path());
  int worst = 0;
  bool sawPartWay = false;
  int status = 0;
  ASSERT_TRUE(waitFor([&] {
    const QString text = shown(window);
    worst = std::max(worst, percentLines(text));
    sawPartWay = sawPartWay || (text.contains(QLatin1Char('%')) && !text.contains("100%"));
    return ::waitpid(l3enc, &status, WNOHANG) == l3enc;
  }));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.path() + "l3enc.err");
  ASSERT_TRUE(waitFor([&] { return shown(window).contains("100%"); })) << shown(window).toStdString();

  const std::string recorded = ReadFile(output);
  ASSERT_GE(std::count(recorded.begin(), recorded.end(), '\r'), 3) << "too few redraws to tell";
  const QString text = shown(window);
  EXPECT_LE(worst, 1) << "two percentage lines at once";
  EXPECT_EQ(percentLines(text), 1) << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1Char('\r')));
  EXPECT_TRUE(text.startsWith(QString::fromStdString(input))) << text.toStdString();
  // Not asserted: whether a poll fell between two redraws depends on speed.
  if (!sawPartWay) std::puts("note: the run ended before a poll saw it part-way");
  window.finish();
}

enum class NextJob { RewrittenBeforeCarry, RewrittenAfterCarry, OtherFile };

struct NextJobCase {
  const char* name;
  NextJob how;
};

void PrintTo(const NextJobCase& c, std::ostream* out) { *out << c.name; }

class SessionWindowNextJob : public ::testing::TestWithParam<NextJobCase> {};

TEST_P(SessionWindowNextJob, KeepsTheWindowAndStartsTheTextAfresh) {
  TempDir dir;
  const std::string first = dir.path() + "stdout.tmp";
  runShell("printf 'job one: a first line\\n\\r 10%%\\r 99%%'", first);
  SessionWindow window;
  int shows = 0;
  struct ShowCounter : QObject {
    int& count;
    explicit ShowCounter(int& c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Show;
      return false;
    }
  } counter(shows);
  window.installEventFilter(&counter);

  window.carry("Compressing file: one.wav", first, false, false);
  ASSERT_TRUE(waitFor([&] { return shown(window).contains(" 99%"); })) << shown(window).toStdString();
  QPlainTextEdit* const textBefore = view(window);
  QWindow* const handleBefore = window.windowHandle();

  const std::string next = GetParam().how == NextJob::OtherFile ? dir.path() + "stdout2.tmp" : first;
  const char* const script = "printf 'job two\\n\\r  5%%'";
  if (GetParam().how != NextJob::RewrittenAfterCarry) runShell(script, next);
  window.carry("Compressing file: two.wav", next, false, false);
  if (GetParam().how == NextJob::RewrittenAfterCarry) runShell(script, next);

  ASSERT_TRUE(waitFor([&] { return shown(window) == "job two\n  5%"; })) << shown(window).toStdString();
  EXPECT_EQ(view(window), textBefore);
  EXPECT_EQ(window.windowHandle(), handleBefore);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(shows, 1) << "shown again for the next job";
  EXPECT_EQ(window.windowTitle(), "Compressing file: two.wav");
  window.finish();
  window.removeEventFilter(&counter);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SessionWindowNextJob,
    ::testing::Values(NextJobCase{"RewrittenBeforeCarry", NextJob::RewrittenBeforeCarry},
                      NextJobCase{"RewrittenAfterCarry", NextJob::RewrittenAfterCarry},
                      NextJobCase{"OtherFile", NextJob::OtherFile}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  bool fullScreen;
  bool background;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class SessionWindowMode : public ::testing::TestWithParam<ModeCase> {};

// The main window has the focus when the session starts, as in a run.
// Offscreen, Qt activates a window it shows or is asked to activate, and
// leaves the others be.
TEST_P(SessionWindowMode, FirstShowingFollowsTheModeAndLaterJobsLeaveIt) {
  const ModeCase& mode = GetParam();
  TempDir dir;
  const std::string output = dir.path() + "stdout.tmp";
  runShell("printf 'job one\\n'", output);
  QWidget mainWindow;
  mainWindow.setObjectName("Main");
  mainWindow.show();
  mainWindow.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &mainWindow; }));

  SessionWindow window;
  window.carry("Compressing file: one.wav", output, mode.fullScreen, mode.background);
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.isMaximized(), mode.fullScreen);
  EXPECT_EQ(window.testAttribute(Qt::WA_ShowWithoutActivating), mode.background);
  if (mode.background) {
    // What the X11 platform reads to map the window without the focus.
    // Offscreen activates whatever it shows, so the activation itself
    // cannot be told here; the next carry() below shows that the window
    // asks for none.
    EXPECT_TRUE(window.windowHandle()->property("_q_showWithoutActivating").toBool());
  } else {
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
  }

  // The next job, in the opposite mode, with the focus back on the main
  // window: nothing of it changes the window's state or takes the focus.
  mainWindow.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &mainWindow; }));
  const Qt::WindowStates before = window.windowState();
  window.carry("Compressing file: two.wav", output, !mode.fullScreen, !mode.background);
  QTest::qWait(300);
  EXPECT_EQ(window.windowState(), before);
  EXPECT_EQ(QApplication::activeWindow(), &mainWindow);
  EXPECT_EQ(window.windowTitle(), "Compressing file: two.wav");
  window.finish();
}

INSTANTIATE_TEST_SUITE_P(Modes, SessionWindowMode,
                         ::testing::Values(ModeCase{"Foreground", false, false},
                                           ModeCase{"Background", false, true},
                                           ModeCase{"FullScreen", true, false},
                                           ModeCase{"FullScreenBackground", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionWindow, ClosingByTheUserIsToldOnceAndFinishIsNot) {
  TempDir dir;
  const std::string output = dir.path() + "stdout.tmp";
  runShell("printf 'job one\\n'", output);
  SessionWindow window;
  int closed = 0;
  QObject::connect(&window, &SessionWindow::closedByUser, [&] { ++closed; });

  window.carry("Compressing file: one.wav", output, false, false);
  ASSERT_TRUE(window.isVisible());
  window.close();  // a QCloseEvent, as from the window's close button
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(window.isVisible());

  // The next job brings it back, as a first showing.
  window.carry("Compressing file: two.wav", output, true, false);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMaximized());

  // Output the timer has not had time to read yet shows all the same.
  AppendFile(output, "last words\n");
  window.finish();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(shown(window), "job one\nlast words\n");
}

TEST(SessionWindow, KeepsTheLast1000LinesOfAProgramThatPrints5000) {
  TempDir dir;
  const std::string output = dir.path() + "stdout.tmp";
  SessionWindow window;
  window.carry("Compressing file: long.wav", output, false, false);
  runShell("i=1; while [ $i -le 5000 ]; do echo \"line $i\"; i=$((i+1)); done", output);
  ASSERT_TRUE(waitFor([&] { return shown(window).endsWith("line 5000\n"); }));
  QPlainTextEdit* text = view(window);
  EXPECT_EQ(text->document()->blockCount(), 1000);
  EXPECT_EQ(text->document()->firstBlock().text(), "line 4002");
  EXPECT_EQ(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());

  // Scrolled up by the user, the view stays where it is as output comes.
  text->verticalScrollBar()->setValue(10);
  AppendFile(output, "more\n");
  ASSERT_TRUE(waitFor([&] { return shown(window).endsWith("more\n"); }));
  EXPECT_EQ(text->verticalScrollBar()->value(), 10);
  window.finish();
}

TEST(SessionWindow, ReadsAsAConsoleToEyesAndToAssistiveTools) {
  TempDir dir;
  const std::string output = dir.path() + "stdout.tmp";
  runShell("printf '<b>bold</b> &amp; <img src=a>\\n'", output);
  SessionWindow window;
  const QString title = "Compressing file: <i>a</i> [*].wav";
  window.carry(title, output, false, false);
  ASSERT_TRUE(waitFor([&] { return shown(window).contains("<img"); }));

  EXPECT_EQ(window.objectName(), "SessionWindow");
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.windowHandle()->title(), title) << "the caption as written";
  QPlainTextEdit* text = view(window);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(text->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  EXPECT_EQ(shown(window), "<b>bold</b> &amp; <img src=a>\n");
  const QFontMetrics metrics(text->font());
  EXPECT_GE(text->viewport()->width(), 80 * metrics.horizontalAdvance(QLatin1Char('M')));
  EXPECT_GE(text->viewport()->height(), 25 * metrics.lineSpacing());

  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->text(QAccessible::Name), title);
  QAccessibleInterface* console = QAccessible::queryAccessibleInterface(text);
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->text(QAccessible::Name), "Console output");
  QAccessibleTextInterface* reading = console->textInterface();
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->text(0, reading->characterCount()), "<b>bold</b> &amp; <img src=a>\n");
  window.finish();
}

}  // namespace
}  // namespace tonvik
