/*
 * Turns the text of a CDDB reply into match lists and disc metadata. Each reply is first made into
 * UTF-8 lines, and the status code at the start of line one decides how the rest is read. Query
 * replies give matches either on the status line itself or on the lines below it; read replies and
 * bare xmcd entries share one parser, which gathers the keys before it interprets them. Failures
 * come back as text in the answer's error.
 */
#include "metadata/gnudb_answer.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/text_lines.h"
#include "base/utf8_text.h"

namespace tonvik {
namespace {

// The reply's lines, already valid UTF-8 (level 6 sends UTF-8, older
// levels Latin-1, and a server may mix them up).
std::vector<std::string> replyLines(std::string_view body) {
  const std::string text = Utf8FromUtf8OrLatin1(body);
  std::vector<std::string> lines;
  TextLineReader reader(text);
  while (!reader.atEnd()) lines.push_back(reader.nextLine());
  return lines;
}

// A status line starts with three digits and a space (or ends there).
int statusOf(const std::string& line) {
  // 0 stands for "no status line", which both readers report as no CDDB reply. "210 Found" gives
  // 210, while "2100 x" gives 0 because its fourth character is no space.
  if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  if (line.size() > 3 && line[3] != ' ') return 0;
  return std::stoi(line.substr(0, 3));
}

std::string answeredLine(const std::string& statusLine) {
  constexpr std::size_t kLongest = 80;
  return "answered " + (statusLine.size() > kLongest ? statusLine.substr(0, kLongest) + "..." : statusLine);
}

// "category discid title": the match in a 200 line (after the status) or a
// list line.
bool readMatch(const std::string& text, CddbMatch& match) {
  const std::size_t categoryEnd = text.find(' ');
  if (categoryEnd == std::string::npos || categoryEnd == 0) return false;
  // The title is optional: "rock 0a0b0c0d" is a match with an empty title, but "rock " has no ID
  // and is refused. On false `match` may be half filled, so callers must drop it.
  const std::size_t idEnd = text.find(' ', categoryEnd + 1);
  match.category = text.substr(0, categoryEnd);
  match.discId = text.substr(categoryEnd + 1, idEnd == std::string::npos ? std::string::npos : idEnd - categoryEnd - 1);
  match.title = idEnd == std::string::npos ? std::string() : text.substr(idEnd + 1);
  return !match.discId.empty();
}

std::string unescaped(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept. Before a character other than
    // "n" or "t" it is dropped and that character stands for itself, which also covers "\\".
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      text += value[i];
    }
  }
  return text;
}

// Splits at the first " / "; without one the whole is the first part.
std::pair<std::string, std::string> splitAtSlash(const std::string& text) {
  const std::size_t slash = text.find(" / ");
  if (slash == std::string::npos) return {text, ""};
  // "A / B / C" gives "A" and "B / C".
  return {text.substr(0, slash), text.substr(slash + 3)};
}

bool variousArtists(const std::string& artist) {
  std::string lower;
  // tolower is undefined for negative values, which the bytes of non-ASCII letters are where char
  // is signed.
  for (char c : artist) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower == "various" || lower == "various artists" || lower == "va";
}

std::string yearOf(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })
             ? text
             : std::string();
}

DiscMetadata entryFromLines(const std::vector<std::string>& lines, std::size_t from, int firstTrack) {
  // A long value is written as the same key on several lines, in order.
  std::map<std::string, std::string> values;
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == ".") break;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Joined while still escaped: a backslash may end one line and its "n" begin the next, so
    // unescaping has to wait for the whole value.
    values[line.substr(0, equals)] += line.substr(equals + 1);
  }

  DiscMetadata disc;
  // A key the entry lacks is created empty here, so a missing DTITLE, DYEAR or DGENRE leaves its
  // fields empty rather than failing.
  auto [artist, album] = splitAtSlash(unescaped(values["DTITLE"]));
  disc.albumArtist = artist;
  disc.albumTitle = album.empty() ? artist : album;
  disc.year = yearOf(unescaped(values["DYEAR"]));
  disc.genre = unescaped(values["DGENRE"]);
  const bool various = variousArtists(disc.albumArtist);
  for (const auto& [key, value] : values) {
    // Takes "TTITLE" with one or two digits, so 0 to 99; the length limit also keeps std::stoi
    // below within range.
    if (key.rfind("TTITLE", 0) != 0 || key.size() == 6 || key.size() > 8) continue;
    const std::string number = key.substr(6);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    TrackMetadata track;
    track.title = unescaped(value);
    if (various) {
      auto [trackArtist, title] = splitAtSlash(track.title);
      // Without a " / " the whole text stays the title and the track's artist stays empty, for
      // which TrackFilePath puts in the album artist.
      if (!title.empty()) {
        track.artist = trackArtist;
        track.title = title;
      }
    }
    // With `firstTrack` 1, TTITLE0 becomes track 1. The map's order, "TTITLE10" before "TTITLE2",
    // does no harm because the number comes from the key.
    disc.tracks[firstTrack + std::stoi(number)] = std::move(track);
  }
  return disc;
}

}  // namespace

CddbQueryAnswer ReadCddbQueryAnswer(std::string_view body) {
  CddbQueryAnswer answer;
  const std::vector<std::string> lines = replyLines(body);
  const int status = lines.empty() ? 0 : statusOf(lines[0]);
  switch (status) {
    case 200: {
      CddbMatch match;
      // The match follows "200 " on the same line, hence 4 characters skipped. A bare "200" passes
      // an empty text, which readMatch refuses.
      if (!readMatch(lines[0].size() > 4 ? lines[0].substr(4) : "", match)) {
        answer.error = "the answer is not a CDDB reply";
        return answer;
      }
      answer.exact = true;
      answer.matches.push_back(std::move(match));
      return answer;
    }
    case 210:
    case 211:
      answer.exact = status == 210;
      // Lines that are no match are passed over; it is an error only when none is left. Unlike an
      // entry, a list is accepted without its closing ".".
      for (std::size_t i = 1; i < lines.size() && lines[i] != "."; ++i) {
        CddbMatch match;
        if (readMatch(lines[i], match)) answer.matches.push_back(std::move(match));
      }
      if (answer.matches.empty()) answer.error = "the answer lists no entry";
      return answer;
    case 202:
      return answer;
    case 0:
      answer.error = "the answer is not a CDDB reply";
      return answer;
    default:
      // A status other than 0 means there was a first line, so lines[0] exists here.
      answer.error = answeredLine(lines[0]);
      return answer;
  }
}

CddbReadAnswer ReadCddbReadAnswer(std::string_view body, int firstTrack) {
  CddbReadAnswer answer;
  const std::vector<std::string> lines = replyLines(body);
  const int status = lines.empty() ? 0 : statusOf(lines[0]);
  if (status == 0) {
    answer.error = "the answer is not a CDDB reply";
  } else if (status != 210) {
    answer.error = answeredLine(lines[0]);
  } else if (std::find(lines.begin() + 1, lines.end(), ".") == lines.end()) {
    // Without its closing "." an entry may have lost its last tracks.
    answer.error = "the entry was cut short";
  } else {
    // Starts at 1 to leave out the status line, which could otherwise be taken for a key if it
    // held a "=".
    answer.disc = entryFromLines(lines, 1, firstTrack);
  }
  return answer;
}

DiscMetadata ReadXmcdEntry(std::string_view text, int firstTrack) {
  // No status line and no closing "." are needed: reading starts at the first line and stops at a
  // "." or at the end of the text.
  return entryFromLines(replyLines(text), 0, firstTrack);
}

}  // namespace tonvik
