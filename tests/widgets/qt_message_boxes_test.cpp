// The message boxes as the user meets them: a QMessageBox on the UI thread
// with the right buttons, title and text, whichever thread asks, and a
// worker that asks is let go when the program shuts the boxes down.
#include "widgets/qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "tests/hostile_text.h"
#include "tests/wait_until.h"
#include "tests/widgets/box_answerer.h"

namespace tonvik {
namespace {

using test::BoxAnswer;
using test::BoxAnswerer;

constexpr int kPatienceMs = 30000;

TEST(BoxTextTest, EachLfCrPairBecomesOneLineBreak) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Command Line:\n\rl3enc a.wav\n\rEncoder reports:", "Command Line:\nl3enc a.wav\nEncoder reports:"},
      {"a\n\r\n\rb", "a\n\nb"},
      {"a\n\r\rb", "a\n\rb"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb\r", "a\nb\r"},
      {"ends\n", "ends\n"},
      {"\n\r", "\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BoxText(c.text), c.shown) << c.text;
}

struct BoxCase {
  const char* name;
  bool question;
  BoxAnswer answer;
  bool expectYes;
  bool withParent;
};

const BoxCase kBoxCases[] = {
    {"report, OK", false, BoxAnswer::Ok, false, true},
    {"report, Escape", false, BoxAnswer::Escape, false, false},
    {"question, Yes", true, BoxAnswer::Yes, true, true},
    {"question, No", true, BoxAnswer::No, false, false},
    {"question, Escape", true, BoxAnswer::Escape, false, true},
    {"question, closed", true, BoxAnswer::Close, false, true},
};

// Markup characters and LF CR pairs, as failure reports hold them.
const std::string kText = "Command Line:\n\rl3enc <b>a & b</b>.wav\n\rEncoder reports:";
const QString kShown = "Command Line:\nl3enc <b>a & b</b>.wav\nEncoder reports:";

void expectBoxAsAsked(const BoxCase& c, const std::vector<test::SeenBox>& seen, const QWidget& window) {
  ASSERT_EQ(seen.size(), 1u);
  const test::SeenBox& box = seen.front();
  EXPECT_TRUE(box.madeOnUiThread);
  EXPECT_EQ(box.text, kShown);
  EXPECT_EQ(box.textFormat, Qt::PlainText);
  EXPECT_EQ(box.title, c.withParent ? QString("Tonvik Encoder") : QString("Tonvik"));
  EXPECT_EQ(box.parent, c.withParent ? &window : nullptr);
  if (c.question) {
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
  } else {
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
  }
}

TEST(QtMessageBoxesTest, TheUiThreadSeesTheBoxAndGetsTheButtonClicked) {
  QWidget window;
  window.setWindowTitle("Tonvik Encoder");
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    QtMessageBoxes boxes(c.withParent ? &window : nullptr);
    BoxAnswerer answerer(c.answer);
    const std::string text = kText;
    bool yes = false;
    if (c.question)
      yes = boxes.AskYesNo(text);
    else
      boxes.Inform(text);
    EXPECT_EQ(yes, c.expectYes);
    EXPECT_EQ(text, kText);
    expectBoxAsAsked(c, answerer.seen(), window);
  }
}

TEST(QtMessageBoxesTest, AWorkerThreadWaitsForTheBoxShownOnTheUiThread) {
  QWidget window;
  window.setWindowTitle("Tonvik Encoder");
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    QtMessageBoxes boxes(c.withParent ? &window : nullptr);
    std::atomic<bool> returned = false;
    bool returnedBeforeAnswer = true;
    BoxAnswerer answerer(c.answer, [&] { returnedBeforeAnswer = returned; });
    bool yes = false;
    std::thread worker([&] {
      if (c.question)
        yes = boxes.AskYesNo(kText);
      else
        boxes.Inform(kText);
      returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, kPatienceMs));
    boxes.shutDown();  // lets the worker go if the box never came
    worker.join();
    EXPECT_FALSE(returnedBeforeAnswer);
    EXPECT_EQ(yes, c.expectYes);
    expectBoxAsAsked(c, answerer.seen(), window);
  }
}

// The program ends while a worker waits for its answer: it is let go with
// No, whether its box is open or still queued, and a queued box never opens.
TEST(QtMessageBoxesTest, ShutDownOrDestructionLetsAWaitingWorkerGo) {
  const struct {
    const char* name;
    bool destroy;    // else shutDown()
    bool whileOpen;  // else before the UI thread runs its events
  } cases[] = {
      {"shut down while its box is open", false, true},
      {"shut down before its box is shown", false, false},
      // Destroyed inside the box's own event loop, as a closing window would.
      {"destroyed while its box is open", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto boxes = std::make_unique<QtMessageBoxes>();
    auto letGo = [&] {
      if (c.destroy)
        boxes.reset();
      else
        boxes->shutDown();
    };
    std::atomic<bool> asking = false;
    std::atomic<bool> returned = false;
    bool releasedWhileOpen = false;
    // The user answers Yes only after that: too late for the worker.
    BoxAnswerer answerer(BoxAnswer::Yes, [&] {
      if (!c.whileOpen) return;
      letGo();
      releasedWhileOpen = QTest::qWaitFor([&] { return returned.load(); }, kPatienceMs);
    });
    bool yes = true;
    std::thread worker([&, ask = boxes.get()] {
      asking = true;
      yes = ask->AskYesNo("Are you sure you want to end encoding and exit?");
      returned = true;
    });
    if (!c.whileOpen) {
      // Without the event loop its box cannot open: the request is on its
      // way or queued when the boxes shut down.
      EXPECT_TRUE(test::WaitUntil([&] { return asking.load(); }));
      letGo();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, kPatienceMs));
    if (boxes) boxes->shutDown();  // lets the worker go if the box never came
    worker.join();
    EXPECT_FALSE(yes);
    if (c.whileOpen) {
      EXPECT_TRUE(releasedWhileOpen);
      EXPECT_EQ(answerer.seen().size(), 1u);
    } else {
      QTest::qWait(100);  // a request left queued would open its box now
      EXPECT_TRUE(answerer.seen().empty());
    }
  }
}

TEST(QtMessageBoxesTest, AfterShutDownOtherThreadsGetNoBoxAndReturnAtOnce) {
  QtMessageBoxes boxes;
  BoxAnswerer answerer(BoxAnswer::Yes);
  boxes.shutDown();
  // The UI thread does not run its events here: a call that waited for a
  // box would never return.
  std::atomic<bool> returned = false;
  bool yes = true;
  std::thread worker([&] {
    boxes.Inform("Encoding List is empty!");
    yes = boxes.AskYesNo("Are you sure you want to ERASE ALL input files after encoding?");
    returned = true;
  });
  const bool returnedAtOnce = test::WaitUntil([&] { return returned.load(); });
  EXPECT_TRUE(returnedAtOnce);
  if (!returnedAtOnce) (void)QTest::qWaitFor([&] { return returned.load(); }, kPatienceMs);
  worker.join();
  EXPECT_FALSE(yes);
  QTest::qWait(100);  // a box queued all the same would open now
  EXPECT_TRUE(answerer.seen().empty());
}

// A path named like markup in a report, as the core builds them: the box
// shows it as it is, its line breaks handled as for any report.
TEST(QtMessageBoxesTest, ANameThatLooksLikeMarkupIsShownAsItIs) {
  for (const char* name : test::kHostileNames) {
    SCOPED_TRACE(name);
    QtMessageBoxes boxes;
    QString shownByLabel;
    BoxAnswerer answerer(BoxAnswer::Ok, [&] {
      if (QWidget* box = QApplication::activeModalWidget())
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) shownByLabel = test::ShownText(*label);
    });
    boxes.Inform(std::string("Cannot read /srv/") + name + "!\n\rError Code: 2");
    const QString shown = QStringLiteral("Cannot read /srv/") + name + "!\nError Code: 2";
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen().front().text.toStdString(), shown.toStdString());
    EXPECT_EQ(answerer.seen().front().textFormat, Qt::PlainText);
    EXPECT_EQ(shownByLabel.toStdString(), shown.toStdString());
  }
}

}  // namespace
}  // namespace tonvik
