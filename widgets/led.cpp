// The signal lamp: its eight pictures are one pixel map painted in eight
// body colours, built on first use; each lamp keeps its own copies and only
// draws one of them per repaint.
#include "widgets/led.h"

#include <QPainter>
#include <QPaintEvent>
#include <QString>

namespace tonvik {
namespace {

constexpr int kSide = 15;

// Top row first: '.' corner grey, 'K' outline, 'C' body colour, 'W' highlight.
constexpr const char* kPixelMap[kSide] = {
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

struct Picture {
  const char* name;
  QRgb body;
};

// In the order the lamp keeps them: index = colour * 2 + (dark ? 1 : 0).
constexpr Picture kPictures[8] = {
    {"RedOn", qRgb(255, 0, 0)},   {"RedOff", qRgb(128, 0, 0)},
    {"GrOn", qRgb(0, 255, 0)},    {"GrOff", qRgb(0, 128, 0)},
    {"YwOn", qRgb(255, 255, 0)},  {"YwOff", qRgb(128, 128, 0)},
    {"BlOn", qRgb(0, 0, 255)},    {"BlOff", qRgb(0, 0, 128)},
};

QImage paintPicture(QRgb body) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      QRgb pixel = body;
      switch (kPixelMap[y][x]) {
        case '.': pixel = qRgb(204, 204, 204); break;
        case 'K': pixel = qRgb(0, 0, 0); break;
        case 'W': pixel = qRgb(255, 255, 255); break;
        default: break;
      }
      image.setPixel(x, y, pixel);
    }
  }
  return image;
}

const char* accessibleState(bool lit) { return lit ? "lit" : "dark"; }

}  // namespace

QImage LedImage(const char* name) {
  // Built once for the program; QImage copies share the pixels.
  static const std::array<QImage, 8> pictures = [] {
    std::array<QImage, 8> built;
    for (std::size_t i = 0; i < built.size(); ++i) built[i] = paintPicture(kPictures[i].body);
    return built;
  }();
  if (name == nullptr) return {};
  const QString wanted = QString::fromLatin1(name);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (wanted.compare(QLatin1String(kPictures[i].name), Qt::CaseInsensitive) == 0) {
      return pictures[i];
    }
  }
  return {};
}

TLed::TLed(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Led"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(kSide, kSide);
  for (std::size_t i = 0; i < images_.size(); ++i) images_[i] = LedImage(kPictures[i].name);
  setAccessibleDescription(QString::fromLatin1(accessibleState(condition_)));
}

void TLed::SetLedCondition(bool lit) {
  condition_ = lit;
  setAccessibleDescription(QString::fromLatin1(accessibleState(condition_)));
  update();
}

void TLed::SetLedColor(TLedColor color) {
  color_ = color;
  update();
}

void TLed::paintEvent(QPaintEvent* /*event*/) {
  const auto colour = static_cast<std::int32_t>(color_);
  // A value cast in from outside the four colours has no picture: the
  // background stays as it is.
  if (colour < 0 || colour > 3) return;
  const QImage& image = images_[static_cast<std::size_t>(colour * 2 + (condition_ ? 0 : 1))];
  QPainter painter(this);
  // Nearest pixel, so a larger lamp shows the picture's pixels as blocks.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), image);
}

}  // namespace tonvik
