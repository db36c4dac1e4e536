// The window of one job slot's session: what the encoder prints, shown as
// a terminal would from the slot's progress copy, followed while it grows.
// The encoding run's window keeps one per slot and hands it each next job
// with carry(); the window stays the same. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QString>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;

namespace tonvik {

class ConsoleScreen;
class OutputFollower;

class SessionWindow : public QWidget {
  Q_OBJECT

public:
  explicit SessionWindow(QWidget* parent = nullptr);
  ~SessionWindow() override;

  // The slot's next job: its title as caption, its output from the start.
  // The first showing (or the first after the window was closed) is
  // maximised for fullScreen and without the focus for background; a
  // window already shown keeps its state and is not brought forward.
  void carry(const QString& title, const std::string& outputPath, bool fullScreen, bool background);
  // The run is over: the output's last lines are read, and the window
  // closes without closedByUser.
  void finish();

signals:
  void closedByUser();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void showFirstTime(bool fullScreen, bool background);
  // Reads what the file gained; true when anything was had.
  bool readOutput();
  void follow();
  void redraw();

  QPlainTextEdit* text_;
  QTimer timer_;
  std::unique_ptr<ConsoleScreen> screen_;
  std::unique_ptr<OutputFollower> follower_;
  std::uint64_t shownVersion_ = 0;
  bool shownSinceClose_ = false;
  bool finishing_ = false;
};

}  // namespace tonvik
