// Splits a text file's contents into lines the way every file Tonvik reads
// is read: a line ends at CR LF, LF or CR, a last line without an ending
// still counts, and an ending at the very end makes no extra empty line.
// Pure; callers read the file first (text_file.h).
#pragma once

#include <string>
#include <string_view>

namespace tonvik {

class TextLineReader {
public:
  explicit TextLineReader(std::string_view text) : rest_(text) {}

  bool atEnd() const { return rest_.empty(); }
  // The next line without its ending; past the end every line is empty.
  std::string nextLine();

private:
  std::string_view rest_;
};

}  // namespace tonvik
