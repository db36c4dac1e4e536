/*
 * Collects the descriptive strings libsndfile finds in a file and converts such text to UTF-8. The
 * two steps are separate: readInfoTags trims the fields but keeps their bytes as found, and
 * toTagText settles the encoding when a caller needs the text.
 */
#include "tools/l3enc/info_tags.h"

#include <array>
#include <cctype>

#include "base/utf8_text.h"

namespace tonvik::l3enc {

namespace {

// 0x80 to 0x9F of Windows-1252; 0 where the code page leaves a hole, which
// then reads as Latin-1 (a C1 control) like everything above 0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Windows-1252 stays within the Basic Multilingual Plane: two or three bytes.
void appendUtf8(char16_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // The euro sign, 0x20AC, becomes E2 82 AC here.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A field of nothing but white space comes out empty, and so counts as absent.
std::string trimmed(std::string text) {
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '\0')) {
    text.pop_back();
  }
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

std::string field(SNDFILE* file, int which) {
  // The result is null for a string the file lacks, and a std::string must not be built from null.
  const char* text = sf_get_string(file, which);
  return text ? trimmed(text) : std::string();
}

}  // namespace

// A field added to InfoTags needs its own test here.
bool InfoTags::empty() const {
  return title.empty() && artist.empty() && album.empty() && track.empty() && date.empty() &&
         genre.empty() && comment.empty();
}

InfoTags readInfoTags(SNDFILE* file) {
  InfoTags tags;
  tags.title = field(file, SF_STR_TITLE);
  tags.artist = field(file, SF_STR_ARTIST);
  tags.album = field(file, SF_STR_ALBUM);
  tags.track = field(file, SF_STR_TRACKNUMBER);
  tags.date = field(file, SF_STR_DATE);
  tags.genre = field(file, SF_STR_GENRE);
  tags.comment = field(file, SF_STR_COMMENT);
  return tags;
}

std::string toTagText(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  std::string out;
  for (unsigned char c : bytes) {
    // Byte 0x80 maps to U+20AC; 0x81 is a hole and 0xE9 lies outside the table, so both keep their
    // own value as code point and become C2 81 and C3 A9.
    const char16_t mapped = (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : 0;
    appendUtf8(mapped ? mapped : static_cast<char16_t>(c), out);
  }
  return out;
}

}  // namespace tonvik::l3enc
