// The signal lamp both windows light while they are busy: a 15 x 15 disc
// in one of four colours, lit or dark, drawn from eight compiled-in
// pictures and stretched to the widget's size. It only displays. UI thread.
#pragma once

#include <array>
#include <cstdint>

#include <QImage>
#include <QWidget>

namespace tonvik {

enum class TLedColor : std::int32_t { Red = 0, Green = 1, Yellow = 2, Blue = 3 };

// One of the eight pictures by name ("RedOn", "RedOff", "GrOn", "GrOff",
// "YwOn", "YwOff", "BlOn", "BlOff"; case does not matter); a null image
// for any other name.
QImage LedImage(const char* name);

class TLed : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool LedCondition READ LedCondition WRITE SetLedCondition)

public:
  explicit TLed(QWidget* parent = nullptr);

  bool LedCondition() const { return condition_; }
  TLedColor LedColor() const { return color_; }
  // Both repaint at once, even when the value is the one held.
  void SetLedCondition(bool lit);
  void SetLedColor(TLedColor color);

  QSize sizeHint() const override { return {15, 15}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool condition_ = false;
  TLedColor color_ = TLedColor::Red;
  std::array<QImage, 8> images_;  // red lit, red dark, green lit, ... blue dark
};

}  // namespace tonvik
