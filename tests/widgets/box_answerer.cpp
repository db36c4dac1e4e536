#include "tests/widgets/box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QThread>

namespace tonvik::test {
namespace {

void click(QMessageBox* box, QMessageBox::StandardButton which) {
  if (QAbstractButton* button = box->button(which))
    QTest::mouseClick(button, Qt::LeftButton);
  else
    box->done(QMessageBox::Cancel);  // a box without it fails the test, not the run
}

}  // namespace

BoxAnswerer::BoxAnswerer(BoxAnswer answer, std::function<void()> whileOpen)
    : answer_(answer), whileOpen_(std::move(whileOpen)) {
  // The timer runs in the box's own event loop too, so it finds the box
  // while the call that opened it is still waiting.
  QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
  poll_.start(5);
}

void BoxAnswerer::look() {
  if (busy_) return;
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  busy_ = true;
  seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat(),
                   box->parentWidget(), box->thread() == QApplication::instance()->thread()});
  if (whileOpen_) whileOpen_();
  switch (answer_) {
    case BoxAnswer::Ok:
      click(box, QMessageBox::Ok);
      break;
    case BoxAnswer::Yes:
      click(box, QMessageBox::Yes);
      break;
    case BoxAnswer::No:
      click(box, QMessageBox::No);
      break;
    case BoxAnswer::Escape:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
    case BoxAnswer::Close:
      box->close();
      break;
  }
  busy_ = false;
}

}  // namespace tonvik::test
