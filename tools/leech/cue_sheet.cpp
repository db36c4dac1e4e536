// libcdio splits a cue line at blanks and takes the keyword from its first
// word; a file name may be quoted to hold blanks.
#include "tools/leech/cue_sheet.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace leech {
namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string nextWord(const std::string& line, size_t& pos) {
  pos = line.find_first_not_of(kBlanks, pos);
  if (pos == std::string::npos) return {};
  size_t end = line.find_first_of(kBlanks, pos);
  if (end == std::string::npos) end = line.size();
  std::string word = line.substr(pos, end - pos);
  pos = end;
  return word;
}

// A name in quotes (blanks allowed) or a single word.
std::string nextName(const std::string& line, size_t& pos) {
  pos = line.find_first_not_of(kBlanks, pos);
  if (pos == std::string::npos) return {};
  if (line[pos] != '"') return nextWord(line, pos);
  const size_t end = line.find('"', pos + 1);
  std::string name = line.substr(pos + 1, end == std::string::npos ? end : end - pos - 1);
  pos = end == std::string::npos ? line.size() : end + 1;
  return name;
}

}  // namespace

CueSheet readCueSheet(std::istream& in) {
  CueSheet sheet;
  for (std::string line; std::getline(in, line);) {
    size_t pos = 0;
    const std::string keyword = nextWord(line, pos);
    if (keyword == "FILE") {
      CueFile file;
      file.name = nextName(line, pos);
      file.type = nextWord(line, pos);
      sheet.files.push_back(file);
    } else if (keyword == "CDTEXTFILE") {
      sheet.textFiles.push_back(nextName(line, pos));
    } else if (keyword == "TRACK") {
      // libcdio reads the number with "%d": "01" is 1, "7x" is 7.
      const std::string number = nextWord(line, pos);
      char* end = nullptr;
      const long value = std::strtol(number.c_str(), &end, 10);
      if (end != number.c_str())
        sheet.trackNumbers.push_back(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
    }
  }
  return sheet;
}

}  // namespace leech
