// The signal lamp as it appears on screen: the painted pixels against the
// lamp's drawing, at its own size and doubled, a colour out of range
// painting nothing, the pictures found by name in any case, and the state
// told to assistive tools.
#include "widgets/led.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QImage>
#include <QEvent>
#include <QTest>
#include <string>

namespace tonvik {
namespace {

constexpr int kSide = 15;
constexpr int kPatienceMs = 30000;

// The lamp as drawn, top row first: '.' corner grey, 'K' outline, 'C' body
// colour, 'W' highlight.
constexpr const char* kDrawing[kSide] = {
    ".....KKKKK.....",  //
    "...KKCCCCCKK...",  //
    "..KCCCCCCCCCK..",  //
    ".KCCWWCCCCCCCK.",  //
    ".KCWCCCCCCCCCK.",  //
    "KCCWCCCCCCCCCCK",  //
    "KCCCCCCCCCCCCCK",  //
    "KCCCCCCCCCCCCCK",  //
    "KCCCCCCCCCCCCCK",  //
    "KCCCCCCCCCCCCCK",  //
    ".KCCCCCCCCCCCK.",  //
    ".KCCCCCCCCCCCK.",  //
    "..KCCCCCCCCCK..",  //
    "...KKCCCCCKK...",  //
    ".....KKKKK.....",  //
};

QRgb expectedPixel(int x, int y, QRgb body) {
  switch (kDrawing[y][x]) {
    case '.': return qRgb(204, 204, 204);
    case 'K': return qRgb(0, 0, 0);
    case 'W': return qRgb(255, 255, 255);
    default: return body;
  }
}

// Compares an image with the drawing at `scale` image pixels per drawing
// pixel; the first mismatch is enough to say what went wrong.
::testing::AssertionResult ShowsDrawing(const QImage& image, QRgb body, int scale = 1) {
  if (image.size() != QSize(kSide * scale, kSide * scale)) {
    return ::testing::AssertionFailure()
           << "size " << image.width() << " x " << image.height() << ", expected "
           << kSide * scale << " square";
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb want = expectedPixel(x / scale, y / scale, body);
      const QRgb got = image.pixel(x, y) | 0xff000000u;
      if (got != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected "
               << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

QImage painted(TLed& lamp) { return lamp.grab().toImage(); }

std::string description(TLed& lamp) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&lamp);
  if (face == nullptr) return "<no accessible interface>";
  return face->text(QAccessible::Description).toStdString();
}

TEST(TLedTest, ANewLampPaintsDarkRedAndEachSetShowsItsPictureAtOnce) {
  TLed lamp;
  EXPECT_EQ(lamp.objectName(), "Led");
  EXPECT_EQ(lamp.size(), QSize(kSide, kSide));
  EXPECT_EQ(lamp.sizeHint(), QSize(kSide, kSide));
  EXPECT_FALSE(lamp.LedCondition());
  EXPECT_EQ(lamp.LedColor(), TLedColor::Red);
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(128, 0, 0)));

  lamp.SetLedCondition(true);
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(255, 0, 0)));
  lamp.SetLedCondition(true);  // the value it holds: the same picture again
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(255, 0, 0)));

  // A colour change while lit goes from lit to lit.
  lamp.SetLedColor(TLedColor::Green);
  EXPECT_TRUE(lamp.LedCondition());
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(0, 255, 0)));
  lamp.SetLedCondition(false);
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(0, 128, 0)));

  // Through the published property, as a window description sets it.
  EXPECT_TRUE(lamp.setProperty("LedCondition", true));
  EXPECT_TRUE(lamp.LedCondition());
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(0, 255, 0)));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  int paints = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

TEST(TLedTest, ASetRepaintsAShownLampEvenWithTheValueItHolds) {
  TLed lamp;
  PaintCounter counter;
  lamp.installEventFilter(&counter);
  lamp.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lamp, kPatienceMs));
  // The first paint of the shown lamp must not count as the set's repaint.
  ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, kPatienceMs));
  QCoreApplication::processEvents();
  counter.paints = 0;

  lamp.SetLedCondition(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, kPatienceMs));
  counter.paints = 0;
  lamp.SetLedColor(TLedColor::Red);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, kPatienceMs));
}

TEST(TLedTest, ALampOfTwiceTheSizeShowsEachPixelAsATwoByTwoBlock) {
  TLed lamp;
  lamp.SetLedColor(TLedColor::Blue);
  lamp.SetLedCondition(true);
  lamp.resize(2 * kSide, 2 * kSide);
  EXPECT_TRUE(ShowsDrawing(painted(lamp), qRgb(0, 0, 255), 2));
}

TEST(TLedTest, AColourOutsideTheFourPaintsNothing) {
  const QRgb background = qRgb(10, 200, 30);
  for (bool lit : {true, false}) {
    SCOPED_TRACE(lit ? "lit" : "dark");
    TLed lamp;
    lamp.SetLedCondition(lit);
    lamp.SetLedColor(static_cast<TLedColor>(4));
    QImage canvas(kSide, kSide, QImage::Format_RGB32);
    canvas.fill(background);
    // No background drawn by the render itself: what changes is the lamp's.
    lamp.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        ASSERT_EQ(canvas.pixel(x, y), background) << "at (" << x << ", " << y << ")";
      }
    }
    // The same render of a valid colour does draw, so the check above bites.
    lamp.SetLedColor(TLedColor::Yellow);
    lamp.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_TRUE(ShowsDrawing(canvas, lit ? qRgb(255, 255, 0) : qRgb(128, 128, 0)));
  }
}

TEST(TLedTest, EachPictureIsFoundByNameInAnyCaseAndNoOtherName) {
  struct Case {
    const char* name;
    QRgb body;
  };
  const Case cases[] = {
      {"RedOn", qRgb(255, 0, 0)},   {"REDOFF", qRgb(128, 0, 0)}, {"gron", qRgb(0, 255, 0)},
      {"GrOff", qRgb(0, 128, 0)},   {"yWoN", qRgb(255, 255, 0)}, {"YwOff", qRgb(128, 128, 0)},
      {"BLON", qRgb(0, 0, 255)},    {"bloff", qRgb(0, 0, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(ShowsDrawing(LedImage(c.name), c.body));
  }
  for (const char* unknown : {"", "Red", "RedOnX", "GreenOn", "BlOf", " BlOn"}) {
    EXPECT_TRUE(LedImage(unknown).isNull()) << '"' << unknown << '"';
  }
  EXPECT_TRUE(LedImage(nullptr).isNull());
}

TEST(TLedTest, AssistiveToolsHearWhetherTheLampIsLitAndTheWindowsName) {
  TLed lamp;
  lamp.setAccessibleName("Led1");
  EXPECT_EQ(description(lamp), "dark");
  lamp.SetLedCondition(true);
  EXPECT_EQ(description(lamp), "lit");
  lamp.SetLedColor(TLedColor::Yellow);
  EXPECT_EQ(description(lamp), "lit");
  lamp.SetLedCondition(false);
  EXPECT_EQ(description(lamp), "dark");
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&lamp);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Led1");
}

}  // namespace
}  // namespace tonvik
