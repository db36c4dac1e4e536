// Answers the message boxes a test opens, as the user would: it watches
// for the modal box on the UI thread, notes what the box showed, runs the
// test's step while the box is still open, then clicks or presses the key.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace tonvik::test {

enum class BoxAnswer { Ok, Yes, No, Escape, Close };

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat textFormat = Qt::AutoText;
  QWidget* parent = nullptr;
  bool madeOnUiThread = false;
};

class BoxAnswerer {
public:
  explicit BoxAnswerer(BoxAnswer answer, std::function<void()> whileOpen = {});

  const std::vector<SeenBox>& seen() const { return seen_; }

private:
  void look();

  BoxAnswer answer_;
  std::function<void()> whileOpen_;
  QTimer poll_;
  bool busy_ = false;  // the step while open runs the event loop too
  std::vector<SeenBox> seen_;
};

}  // namespace tonvik::test
