#include "widgets/qt_message_boxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <condition_variable>
#include <mutex>

#include "widgets/qt_ui_thread.h"

namespace tonvik {
namespace {

enum class BoxKind { Report, Question };

// One call from another thread: the UI thread fills in the answer. Shared,
// because a caller let go by shutDown() leaves before the box closes.
struct Request {
  bool answered = false;
  bool yes = false;
};

}  // namespace

// Kept by the object, by every waiting caller and by every queued box, so
// that none of them waits on a mutex that has gone with the object.
struct QtMessageBoxes::Shared {
  QPointer<QWidget> parent;
  QThread* uiThread = nullptr;
  std::mutex mutex;
  std::condition_variable answered;
  bool shutDown = false;
  // Carries the boxes asked for off the UI thread; shutDown() destroys it
  // on the UI thread, and the boxes still queued with it.
  std::unique_ptr<QtUiThread> ui;

  bool show(BoxKind kind, const std::string& text);
  // Takes its own reference: the object may go while the caller waits.
  static bool askFromOtherThread(std::shared_ptr<Shared> self, BoxKind kind, const std::string& text);
};

std::string BoxText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    shown += text[i];
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
  }
  return shown;
}

bool QtMessageBoxes::Shared::show(BoxKind kind, const std::string& text) {
  QWidget* over = parent ? parent->window() : nullptr;
  const QString title = over && !over->windowTitle().isEmpty() ? over->windowTitle() : QStringLiteral("Tonvik");
  const bool question = kind == BoxKind::Question;
  QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, title,
                  QString::fromStdString(BoxText(text)), question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  over);
  // File names and report lines may hold "<" or "&": never read as markup.
  box.setTextFormat(Qt::PlainText);
  if (question) box.setEscapeButton(QMessageBox::No);  // Escape and closing the box answer No
  box.exec();
  return question && box.clickedButton() == box.button(QMessageBox::Yes);
}

bool QtMessageBoxes::Shared::askFromOtherThread(std::shared_ptr<Shared> self, BoxKind kind, const std::string& text) {
  auto request = std::make_shared<Request>();
  std::unique_lock lock(self->mutex);
  if (self->shutDown) return false;
  // Posted under the lock, so that shutDown() cannot let the poster go
  // between the check and the post.
  self->ui->post([self, request, kind, text] {
    const bool yes = self->show(kind, text);
    {
      std::lock_guard lock(self->mutex);
      request->answered = true;
      request->yes = yes;
    }
    self->answered.notify_all();
  });
  self->answered.wait(lock, [&] { return request->answered || self->shutDown; });
  return request->answered && request->yes;
}

QtMessageBoxes::QtMessageBoxes(QWidget* parent) : shared_(std::make_shared<Shared>()) {
  shared_->parent = parent;
  shared_->uiThread = QThread::currentThread();
  shared_->ui = std::make_unique<QtUiThread>();
}

QtMessageBoxes::~QtMessageBoxes() { shutDown(); }

// Read only by show(), which runs on the UI thread too.
void QtMessageBoxes::setParent(QWidget* parent) { shared_->parent = parent; }

void QtMessageBoxes::Inform(const std::string& text) {
  if (QThread::currentThread() == shared_->uiThread)
    shared_->show(BoxKind::Report, text);
  else
    Shared::askFromOtherThread(shared_, BoxKind::Report, text);
}

bool QtMessageBoxes::AskYesNo(const std::string& text) {
  if (QThread::currentThread() == shared_->uiThread) return shared_->show(BoxKind::Question, text);
  return Shared::askFromOtherThread(shared_, BoxKind::Question, text);
}

void QtMessageBoxes::shutDown() {
  std::unique_ptr<QtUiThread> ui;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->shutDown = true;
    ui = std::move(shared_->ui);
  }
  shared_->answered.notify_all();
}

}  // namespace tonvik
