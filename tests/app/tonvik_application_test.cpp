// The last resort, as the program has it: a TonvikApplication of the test's
// own, run in a child process, whose start-up or event handler throws. The
// real box (QtMessageBoxes) is answered by a test object that Qt's own
// timers drive, as a user would; the child's exit code, the box's text,
// the stop of the sessions and the files that a timer tick and a queued task
// would have erased are what the parent looks at.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "app/tonvik_application.h"
#include "tests/temp_dir.h"
#include "widgets/qt_message_boxes.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

void say(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) std::_Exit(3);
}

// Answers the box with OK once it is up, and says what it showed. A plain
// QObject timer: the last resort holds back Tonvik's QTimers and queued
// tasks, not Qt's own timer events.
class BoxCloser : public QObject {
public:
  explicit BoxCloser(int fd) : fd_(fd) { startTimer(10); }

protected:
  void timerEvent(QTimerEvent*) override {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    say(fd_, "box: " + box->text().toStdString());
    box->button(QMessageBox::Ok)->click();
  }

private:
  int fd_;
};

// A handler that sets the program going (a check tick due at once, a task
// queued for the UI thread, each of which would erase a file), then throws.
class Thrower : public QObject {
public:
  Thrower(std::function<void()> setGoing, std::function<void()> fail)
      : setGoing_(std::move(setGoing)), fail_(std::move(fail)) {}

protected:
  void customEvent(QEvent*) override {
    setGoing_();
    fail_();
  }

private:
  std::function<void()> setGoing_, fail_;
};

struct Ending {
  int exitCode = -1;  // -1: not an exit
  std::string said;   // the child's lines
};

enum class Where { StartUp, Handler };

// The child's whole life: a TonvikApplication whose start-up, or a handler
// in its event loop, calls `fail`. It tells the parent on `fd`.
void childRun(Where where, const std::function<void()>& fail, const std::string& eraseDir, int fd) {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  TonvikApplication app(argc, argv);
  QtMessageBoxes boxes;
  BoxCloser closer(fd);
  app.setLastResort({&boxes, [&] { say(fd, "sessions stopped"); }});
  const auto erase = [&](const char* name) {
    return [&, name] {
      fs::remove(eraseDir + name);
      say(fd, std::string("erased ") + name);
    };
  };
  QtRunTimer tick(erase("by the tick"));
  QtUiThread ui;
  Thrower thrower(
      [&] {
        tick.start(0);
        ui.post(erase("by the task"));
      },
      fail);
  int code = 0;
  if (where == Where::StartUp) {
    code = app.runGuarded([&] {
      fail();
      return 0;
    });
  } else {
    // Outside runGuarded: the handler's exception is the application's
    // own to catch, before it would unwind through the event loop.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    code = QApplication::exec();
  }
  say(fd, "returned " + std::to_string(code));
}

// Runs childRun in a child process.
Ending runChild(Where where, const std::function<void()>& fail, const std::string& eraseDir) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(60);  // a box nobody answers fails the test instead of hanging it
    try {
      childRun(where, fail, eraseDir, fds[1]);
    } catch (...) {
      // Never back into the test program's own frames.
    }
    std::_Exit(4);
  }
  ::close(fds[1]);
  Ending ending;
  char buffer[512];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) ending.said.append(buffer, got);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
  return ending;
}

TEST(LastResort, AnExceptionEndsInABoxNamingItThenAFailedExitWithNothingErased) {
  const struct {
    const char* what;
    Where where;
    std::function<void()> fail;
    std::string named;
  } cases[] = {
      {"a handler's std::exception", Where::Handler, [] { throw std::runtime_error("the drive <b>went</b> away"); },
       "the drive <b>went</b> away"},
      {"a handler's int", Where::Handler, [] { throw 42; }, "an exception of unknown type"},
      {"start-up's std::exception", Where::StartUp, [] { throw std::length_error("settings too long"); },
       "settings too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    for (const char* name : {"by the tick", "by the task"}) test::WriteFile(dir.path() + name, "input");
    const Ending ending = runChild(c.where, c.fail, dir.path());
    EXPECT_EQ(ending.exitCode, EXIT_FAILURE) << ending.said;
    // The sessions are stopped before the box, which names the exception
    // and is the last thing that happens.
    const std::string box = TonvikApplication::LastResortText(c.named);
    EXPECT_EQ(ending.said, "sessions stopped\nbox: " + BoxText(box) + "\n");
    for (const char* name : {"by the tick", "by the task"}) EXPECT_TRUE(fs::exists(dir.path() + name)) << name;
  }
}

}  // namespace
}  // namespace tonvik
