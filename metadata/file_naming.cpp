/*
 * Builds a track's MP3 path from a naming pattern, and lists the names in a pattern that are no
 * field. Both jobs run the same scanner over the same field table, so they agree on what counts as
 * a field. For a path, the pieces are cleaned and joined first; the joined text is then split at
 * "/" and each part made into a legal name. That order works because field values lose their "/"
 * before they are joined.
 */
#include "metadata/file_naming.h"

#include <algorithm>
#include <optional>

#include "metadata/clean_text.h"

namespace tonvik {
namespace {

// What most file systems allow in one name.
constexpr std::size_t kMaxComponentBytes = 255;
constexpr std::string_view kMp3Extension = ".mp3";
constexpr std::string_view kEmptyComponent = "Unknown";

std::string twoDigits(int number) { return (number >= 0 && number < 10 ? "0" : "") + std::to_string(number); }

std::optional<std::string> fieldValue(std::string_view name, const DiscMetadata& disc, int track) {
  // A track missing from the map is read as one with empty names: %artist% still falls back to the
  // album artist and %title% gives an empty text.
  const auto found = disc.tracks.find(track);
  const TrackMetadata none;
  const TrackMetadata& names = found != disc.tracks.end() ? found->second : none;
  if (name == "artist") return names.artist.empty() ? disc.albumArtist : names.artist;
  if (name == "albumartist") return disc.albumArtist;
  if (name == "album") return disc.albumTitle;
  if (name == "track") return twoDigits(track);
  if (name == "title") return names.title;
  if (name == "year") return disc.year;
  if (name == "genre") return disc.genre;
  if (name == "disc") return disc.discNumber > 0 ? std::to_string(disc.discNumber) : std::string();
  // No value means the name is no field. A known field without data gives an empty string instead,
  // and the callers rely on that difference.
  return std::nullopt;
}

// A field's value may not start a directory of its own.
std::string fieldText(const std::string& value) {
  std::string text = CleanText(value);
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

// Calls `literal` and `field` for the pattern's pieces in order. An
// unknown %name% gives its "%" as text and the scan goes on after it, so
// "100% %title%" keeps its "100% ".
template <typename Literal, typename Field>
void scanPattern(std::string_view pattern, Literal literal, Field field) {
  // In "100% %title%" the first "%" is at 3 and the next at 5, so the name tried is a single
  // space. It is refused and the scan resumes at 4, which leaves the "%" at 5 free to open
  // "title".
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t open = pattern.find('%', at);
    if (open == std::string_view::npos) break;
    literal(pattern.substr(at, open - at));
    const std::size_t close = pattern.find('%', open + 1);
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : pattern.substr(open + 1, close - open - 1);
    if (close != std::string_view::npos && field(name)) {
      at = close + 1;
    } else {
      literal(pattern.substr(open, 1));
      at = open + 1;
    }
  }
  literal(pattern.substr(std::min(at, pattern.size())));
}

void trimSpaces(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}

std::string safeComponent(std::string component, bool isFileName) {
  // Trimmed before the other steps, so that a "." or "-" behind leading spaces is still found at
  // the front and a name of spaces counts as empty.
  trimSpaces(component);
  if (isFileName) std::replace(component.begin(), component.end(), '.', '_');
  if (!component.empty() && (component.front() == '.' || component.front() == '-')) component.front() = '_';
  if (component.empty()) component = kEmptyComponent;
  // A file name leaves room for the ".mp3" that TrackFilePath adds afterwards: 255 - 4 = 251
  // bytes.
  const std::size_t limit = isFileName ? kMaxComponentBytes - kMp3Extension.size() : kMaxComponentBytes;
  component = std::string(CutAtCharacter(component, limit));
  // The cut can fall just behind a space, which would then end the name.
  trimSpaces(component);
  return component;
}

// Only these count as a mistyped field: in "100% of %title%" the text
// between the first two "%" is just text.
bool looksLikeFieldName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string oldStyleName(const std::string& baseName, int track) {
  return baseName + (track < 10 ? "_0" : "_") + std::to_string(track) + std::string(kMp3Extension);
}

}  // namespace

std::string TrackFilePath(std::string_view pattern, const DiscMetadata& disc, int track, const std::string& baseName) {
  if (pattern.empty()) return oldStyleName(baseName, track);

  // Only the pattern's own "/" survive into `filled`: fields lose theirs.
  std::string filled;
  scanPattern(
      pattern, [&](std::string_view text) { filled += CleanText(text); },
      [&](std::string_view name) {
        const auto value = fieldValue(name, disc, track);
        if (value) filled += fieldText(*value);
        // True for a known field even when its value is empty, so it leaves nothing behind; false
        // makes the scanner keep the "%" as text.
        return value.has_value();
      });

  std::vector<std::string> components;
  for (std::size_t start = 0;;) {
    const std::size_t slash = filled.find('/', start);
    // Empty parts are kept. A pattern that starts with "/" gives "" as its first part, which
    // becomes "Unknown", so the path stays relative.
    components.push_back(filled.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string path;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // With artist "A/B", track 3 and title "C.D", the pattern "%artist%/%track% %title%" ends as
    // "A_B/03 C_D.mp3".
    const bool isFileName = i + 1 == components.size();
    path += safeComponent(std::move(components[i]), isFileName);
    path += isFileName ? kMp3Extension : "/";
  }
  return path;
}

std::vector<std::string> UnknownNameFields(std::string_view pattern) {
  std::vector<std::string> unknown;
  scanPattern(
      pattern, [](std::string_view) {},
      [&](std::string_view name) {
        // Only whether there is a value counts here, so an empty disc and any track number will
        // do.
        if (fieldValue(name, DiscMetadata(), 1)) return true;
        if (looksLikeFieldName(name) && std::find(unknown.begin(), unknown.end(), name) == unknown.end())
          unknown.emplace_back(name);
        return false;
      });
  return unknown;
}

}  // namespace tonvik
