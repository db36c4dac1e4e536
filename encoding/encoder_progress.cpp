#include "encoding/encoder_progress.h"

#include "encoding/progress_tail.h"

namespace tonvik {

std::optional<int> LastEncoderPercent(std::string_view text) {
  std::optional<int> percent;
  FromLastPiece(text, [&](std::string_view piece) {
    // The '%' right after the digits shows the number is whole: a redraw
    // caught halfway (" 4") has none yet and the one before it counts.
    const auto number = LeadingNumber(piece);
    if (!number || *number > 100 || piece.empty() || piece.front() != '%') return false;
    percent = number;
    return true;
  });
  return percent;
}

std::optional<int> ReadEncoderPercent(const std::string& progressPath) {
  const auto tail = ReadProgressTail(progressPath);
  if (!tail) return std::nullopt;
  return LastEncoderPercent(*tail);
}

}  // namespace tonvik
