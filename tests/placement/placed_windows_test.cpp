// The main window and the CD window as they open under a real window
// manager (openbox on Xvfb, xcb platform): their frames, read from the X
// server, lie on the screen, the main window's centred across, and the CD
// window clear of the main window. Set TONVIK_PLACED_PICTURE to a PNG path
// to keep a picture of the screen as they stand.
#include <optional>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "cdgrab/form_cd.h"
#include "encoding/main_form.h"
#include "tests/placement/shell_start.h"
#include "tests/placement/window_manager.h"
#include "tests/xcb_reply.h"

namespace tonvik {
namespace {

using namespace test;

constexpr int kFramedWaitMs = 60'000;  // a busy two-core machine
constexpr int kPlacedWaitMs = 30'000;

std::string gSkipReason;

// The window manager's frame round a client window in root coordinates,
// once the frame is mapped; nothing while the window is not framed.
std::optional<QRect> frameOf(xcb_connection_t* x, xcb_window_t client) {
  xcb_window_t top = client;
  for (;;) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, top), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root) break;
    top = tree->parent;
  }
  if (top == client || !Viewable(x, top)) return std::nullopt;
  const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x, xcb_get_geometry(x, top), nullptr));
  if (!g) return std::nullopt;
  return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

std::string describe(const std::optional<QRect>& r) {
  if (!r) return "not framed";
  return std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) + "x" +
         std::to_string(r->height());
}

class PlacedWindows : public ::testing::Test {
protected:
  void SetUp() override {
    if (!gSkipReason.empty()) GTEST_SKIP() << gSkipReason;
    x_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x_));
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    screen_ = QRect(0, 0, s->width_in_pixels, s->height_in_pixels);
  }
  void TearDown() override {
    shell.reset();
    if (x_) xcb_disconnect(x_);
  }
  std::optional<QRect> frame(QWidget& window) { return frameOf(x_, static_cast<xcb_window_t>(window.winId())); }

  xcb_connection_t* x_ = nullptr;
  QRect screen_;
  TempDir dir;
  std::unique_ptr<ApplicationShell> shell;
};

TEST_F(PlacedWindows, BothFramesLieOnTheScreenTheCdWindowClearOfTheMainWindow) {
  shell = StartShell(dir);
  TMainForm& main = shell->MainForm();
  TFormCD& cd = shell->FormCD();
  shell->showMainWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame(main).has_value(); }, kFramedWaitMs)) << "openbox never framed it";
  const auto centred = [&] {
    const auto f = frame(main);
    // Centred across; up and down, centred or lifted to leave the CD window room below.
    return f && screen_.contains(*f) && std::abs(f->center().x() - screen_.center().x()) <= 1 &&
           f->center().y() <= screen_.center().y() + 1;
  };
  EXPECT_TRUE(QTest::qWaitFor(centred, kPlacedWaitMs))
      << "main window's frame " << describe(frame(main)) << " on a screen of " << describe(screen_);

  auto* open = main.findChild<QPushButton*>("BitBtnOpenCD");
  ASSERT_TRUE(open);
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame(cd).has_value(); }, kFramedWaitMs)) << "openbox never framed it";
  const auto placed = [&] {
    const auto m = frame(main), c = frame(cd);
    return m && c && screen_.contains(*m) && screen_.contains(*c) && !m->intersects(*c);
  };
  EXPECT_TRUE(QTest::qWaitFor(placed, kPlacedWaitMs))
      << "CD window's frame " << describe(frame(cd)) << ", main window's " << describe(frame(main))
      << ", screen " << describe(screen_);
  // What the user sees is what the window manager shows: Qt's idea of the
  // frame agrees, once Qt has read the window manager's last move.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cd.frameGeometry() == frame(cd).value_or(QRect()); }, kPlacedWaitMs))
      << "Qt's frame " << describe(cd.frameGeometry()) << ", the window manager's " << describe(frame(cd));

  if (const QByteArray picture = qgetenv("TONVIK_PLACED_PICTURE"); !picture.isEmpty()) {
    QTest::qWait(500);  // let both windows finish drawing before the picture
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(picture), "PNG"));
  }
}

}  // namespace
}  // namespace tonvik

// Xvfb and openbox come up before the QApplication, which connects to them
// on the xcb platform; listing the tests at build time needs neither.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  tonvik::test::WindowManagedDisplay desktop;
  std::unique_ptr<QApplication> app;
  if (desktop.display().empty()) {
    tonvik::gSkipReason = desktop.why();
  } else {
    qputenv("DISPLAY", desktop.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  const int result = RUN_ALL_TESTS();
  app.reset();
  return result;
}
