// The session window redraws from the console screen only when its text
// changed, and then only from the first line that differs, so the user's
// scroll position and a selection above the redrawn line stay put while
// l3enc redraws its percentage line.
#include "sessions/session_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "sessions/console_screen.h"
#include "sessions/output_follower.h"

namespace tonvik {
namespace {

constexpr int kFollowEveryMs = 100;
constexpr std::size_t kScrollbackLines = 1000;
constexpr int kColumns = 80, kRows = 25;
// What finish() reads at most: a job that printed a lot in its last
// interval still shows its end, without the window hanging on a huge file.
constexpr int kLastReads = 64;

// Qt takes "[*]" in a caption for the place of the modified mark and drops
// it; a file named so keeps it written twice.
QString literalCaption(const QString& title) {
  QString caption = title;
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return caption;
}

}  // namespace

SessionWindow::SessionWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)), screen_(std::make_unique<ConsoleScreen>(kScrollbackLines)) {
  setObjectName(QStringLiteral("SessionWindow"));
  // The run's main window decides when the program ends; a session window
  // left open must not keep it going, nor its closing end it.
  setAttribute(Qt::WA_QuitOnClose, false);

  text_->setObjectName(QStringLiteral("SessionText"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setUndoRedoEnabled(false);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setAccessibleName(QStringLiteral("Console output"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);

  // Room for a terminal's 80 x 25 characters, with the frame, the document
  // margin and both scroll bars around them.
  const QFontMetrics metrics(text_->font());
  const int margin = 2 * (text_->frameWidth() + static_cast<int>(text_->document()->documentMargin()));
  const int width = kColumns * metrics.horizontalAdvance(QLatin1Char('M')) + margin +
                    text_->verticalScrollBar()->sizeHint().width();
  const int height = kRows * metrics.lineSpacing() + margin + text_->horizontalScrollBar()->sizeHint().height();
  resize(width, height);

  timer_.setInterval(kFollowEveryMs);
  connect(&timer_, &QTimer::timeout, this, &SessionWindow::follow);
}

SessionWindow::~SessionWindow() = default;

void SessionWindow::carry(const QString& title, const std::string& outputPath, bool fullScreen,
                          bool background) {
  setWindowTitle(literalCaption(title));
  setAccessibleName(title);
  screen_ = std::make_unique<ConsoleScreen>(kScrollbackLines);
  follower_ = std::make_unique<OutputFollower>(outputPath);
  text_->clear();
  shownVersion_ = screen_->version();
  readOutput();
  redraw();
  if (!shownSinceClose_) showFirstTime(fullScreen, background);
  if (isVisible()) timer_.start();
}

void SessionWindow::showFirstTime(bool fullScreen, bool background) {
  shownSinceClose_ = true;
  setAttribute(Qt::WA_ShowWithoutActivating, background);
  if (fullScreen) {
    showMaximized();
  } else {
    showNormal();
  }
  if (!background) {
    raise();
    activateWindow();
  }
}

void SessionWindow::finish() {
  if (follower_) {
    for (int i = 0; i < kLastReads && readOutput(); ++i) {
    }
    redraw();
  }
  timer_.stop();
  follower_.reset();
  finishing_ = true;
  close();
  finishing_ = false;
  shownSinceClose_ = false;
}

void SessionWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  timer_.stop();
  shownSinceClose_ = false;
  if (!finishing_) emit closedByUser();
}

void SessionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (follower_) timer_.start();
}

void SessionWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

bool SessionWindow::readOutput() {
  if (!follower_) return false;
  const std::string bytes = follower_->readNew();
  if (follower_->restarted()) screen_->clear();
  screen_->feed(bytes);
  return !bytes.empty();
}

void SessionWindow::follow() {
  readOutput();
  redraw();
}

void SessionWindow::redraw() {
  if (screen_->version() == shownVersion_) return;
  shownVersion_ = screen_->version();

  QScrollBar* bar = text_->verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  const int scrolledTo = bar->value();

  // The first line that differs from what is shown; everything from there
  // on is replaced. Lines dropped off the top of the scrollback make that
  // the first line, and the whole text is set again.
  const std::deque<std::string>& lines = screen_->lines();
  QTextDocument* document = text_->document();
  const int shown = document->blockCount();
  int same = 0;
  while (same < shown && static_cast<std::size_t>(same) < lines.size()) {
    if (document->findBlockByNumber(same).text() != QString::fromStdString(lines[static_cast<std::size_t>(same)])) break;
    ++same;
  }
  QString rest;
  for (std::size_t i = static_cast<std::size_t>(same); i < lines.size(); ++i) {
    if (i > static_cast<std::size_t>(same)) rest += QLatin1Char('\n');
    rest += QString::fromStdString(lines[i]);
  }
  if (same == 0) {
    text_->setPlainText(rest);
  } else if (same < shown || static_cast<std::size_t>(same) < lines.size()) {
    QTextCursor cursor(document);
    if (same < shown) {
      // From the end of the last line kept: its line break goes too.
      cursor.setPosition(document->findBlockByNumber(same).position() - 1);
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
      cursor.movePosition(QTextCursor::End);
    }
    cursor.insertText(static_cast<std::size_t>(same) < lines.size() ? QLatin1Char('\n') + rest : QString());
  }
  bar->setValue(atBottom ? bar->maximum() : scrolledTo);
}

}  // namespace tonvik
