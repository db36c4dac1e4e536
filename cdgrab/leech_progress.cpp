/*
 * Finds the newest progress line in the grabber's output and turns it into a track and a
 * percentage. The parsers eat a string_view from the front, each step leaving the rest for the
 * next. A line that does not fit gives nothing, and the search moves on to an earlier one.
 */
#include "cdgrab/leech_progress.h"

#include "encoding/progress_tail.h"
#include "outside/leech_interface.h"

namespace tonvik {
namespace {

// On a mismatch the text stays untouched, which lets progressOf try the optional "Grabbing "
// first.
bool skipWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "track N: ..." with what follows the colon, or nothing.
std::optional<int> trackOf(std::string_view& line) {
  if (!skipWord(line, "track ")) return std::nullopt;
  const auto track = LeadingNumber(line);
  if (!track || !skipWord(line, ":")) return std::nullopt;
  return track;
}

// "track 3:  42%  sector" leaves "  42%  sector" after trackOf and gives {3, 42}. A line cut off
// before its "%" gives nothing.
std::optional<LeechProgress> progressOf(std::string_view line) {
  const bool starting = skipWord(line, "Grabbing ");
  const auto track = trackOf(line);
  if (!track || *track < 1) return std::nullopt;
  if (starting) return LeechProgress{*track, 0};
  while (line.starts_with(' ')) line.remove_prefix(1);
  if (line.starts_with("done")) return LeechProgress{*track, 100};
  const auto percent = LeadingNumber(line);
  if (!percent || *percent > 100 || !line.starts_with('%')) return std::nullopt;
  return LeechProgress{*track, *percent};
}

}  // namespace

std::optional<LeechProgress> LastLeechProgress(std::string_view text) {
  std::optional<LeechProgress> progress;
  FromLastPiece(text, [&](std::string_view line) {
    progress = progressOf(line);
    return progress.has_value();
  });
  return progress;
}

std::optional<LeechProgress> ReadLeechProgress(const std::string& startDir) {
  const auto tail = ReadProgressTail(startDir + kLeechOutFile);
  if (!tail) return std::nullopt;
  return LastLeechProgress(*tail);
}

}  // namespace tonvik
