// What a terminal would show of a program's output, for a session window:
// the bytes go in as they arrive, in chunks cut anywhere, and the lines come
// back with carriage-return redraws, backspaces and tabs applied and escape
// sequences gone. Plain C++; the session window's UI thread owns one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tonvik {

class ConsoleScreen {
public:
  explicit ConsoleScreen(std::size_t maxLines = 1000);

  void feed(std::string_view bytes);
  void clear();

  // The last maxLines lines, in UTF-8; the last is the one the cursor is
  // on, possibly empty.
  const std::deque<std::string>& lines() const;
  std::string text() const;  // the lines joined by '\n'
  // Changes whenever the text shown changes, and only then.
  std::uint64_t version() const { return version_; }

private:
  enum class State { Text, Escape, EscapeIntermediate, Csi, String, StringEscape };

  void feedByte(unsigned char byte);
  void feedTextByte(unsigned char byte);
  void control(unsigned char byte);
  void put(char32_t character);
  void newLine();
  void flushPartial();  // a cut UTF-8 sequence that cannot go on: one U+FFFD
  void changed() { ++version_; cursorLineStale_ = true; }

  std::size_t maxLines_;
  // The cursor's line is kept in characters, so a redraw overwrites in
  // place at constant cost; lines() encodes it only when asked.
  mutable std::deque<std::string> lines_;
  mutable bool cursorLineStale_ = false;
  std::u32string cursorLine_;
  std::size_t column_ = 0;  // may lie past the line's end after a tab
  std::uint64_t version_ = 0;

  State state_ = State::Text;
  std::size_t stringBytes_ = 0;  // inside an OSC or DCS string
  // A UTF-8 sequence under way: the code point so far, the bytes still due
  // and the range the next byte must fall in (which rules out overlong
  // forms, surrogates and code points past U+10FFFF).
  char32_t partial_ = 0;
  int partialDue_ = 0;
  unsigned char nextLow_ = 0x80, nextHigh_ = 0xBF;
};

}  // namespace tonvik
