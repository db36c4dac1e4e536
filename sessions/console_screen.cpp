// The terminal's rules for a session's output, one byte at a time, so a
// chunk may end anywhere: inside CR LF, an escape sequence or a UTF-8
// character. Each byte costs constant time, apart from encoding a line
// once when it ends, so l3enc's many redraws of one line stay cheap.
#include "sessions/console_screen.h"

namespace tonvik {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kTabStop = 8;
// A terminal swallows an OSC or DCS string up to its terminator; a program
// that prints a stray "ESC ]" would then hide all it prints after, so a
// string this long is taken as ended.
constexpr std::size_t kMaxStringBytes = 4096;

constexpr unsigned char kBel = 0x07, kBs = 0x08, kTab = 0x09, kLf = 0x0A, kCr = 0x0D;
constexpr unsigned char kCan = 0x18, kSub = 0x1A, kEsc = 0x1B, kDel = 0x7F;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode(const std::u32string& line) {
  std::string out;
  out.reserve(line.size());
  for (char32_t c : line) appendUtf8(out, c);
  return out;
}

}  // namespace

ConsoleScreen::ConsoleScreen(std::size_t maxLines) : maxLines_(maxLines == 0 ? 1 : maxLines) {
  lines_.emplace_back();
}

void ConsoleScreen::clear() {
  lines_.assign(1, std::string());
  cursorLineStale_ = false;
  cursorLine_.clear();
  column_ = 0;
  // A new stream: nothing of a sequence cut at the old one's end carries on.
  state_ = State::Text;
  stringBytes_ = 0;
  partialDue_ = 0;
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  ++version_;
}

const std::deque<std::string>& ConsoleScreen::lines() const {
  if (cursorLineStale_) {
    lines_.back() = encode(cursorLine_);
    cursorLineStale_ = false;
  }
  return lines_;
}

std::string ConsoleScreen::text() const {
  std::string out;
  bool first = true;
  for (const std::string& line : lines()) {
    if (!first) out += '\n';
    out += line;
    first = false;
  }
  return out;
}

void ConsoleScreen::feed(std::string_view bytes) {
  for (char byte : bytes) feedByte(static_cast<unsigned char>(byte));
}

void ConsoleScreen::feedByte(unsigned char byte) {
  // VT terminals end any sequence under way at CAN or SUB.
  if ((byte == kCan || byte == kSub) && state_ != State::Text) {
    state_ = State::Text;
    return;
  }
  switch (state_) {
    case State::Text:
      feedTextByte(byte);
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
        state_ = State::String;
        stringBytes_ = 0;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        state_ = State::EscapeIntermediate;
      } else if (byte == kEsc) {
        // ESC ESC: the second one starts the sequence.
      } else if (byte < 0x20) {
        control(byte);  // a terminal carries out a control met inside a sequence
      } else if (byte >= 0x80) {
        state_ = State::Text;  // not a sequence after all: a character follows
        feedTextByte(byte);
      } else {
        state_ = State::Text;  // ESC and one character, such as ESC 7 or ESC c
      }
      return;
    case State::EscapeIntermediate:  // ESC ( B and its kin
    case State::Csi:                 // ESC [ parameters, intermediates, final byte
    {
      const unsigned char lastMiddle = state_ == State::Csi ? 0x3F : 0x2F;
      if (byte >= 0x20 && byte <= lastMiddle) return;
      if (byte == kEsc) {
        state_ = State::Escape;
      } else if (byte < 0x20) {
        control(byte);
      } else if (byte == kDel) {
        // ignored inside a sequence, as by a terminal
      } else if (byte >= 0x80) {
        state_ = State::Text;
        feedTextByte(byte);
      } else {
        state_ = State::Text;  // the final byte
      }
      return;
    }
    case State::String:
      if (byte == kBel) {
        state_ = State::Text;
      } else if (byte == kEsc) {
        state_ = State::StringEscape;
      } else if (++stringBytes_ >= kMaxStringBytes) {
        state_ = State::Text;
      }
      return;
    case State::StringEscape:
      if (byte == '\\') {
        state_ = State::Text;  // ESC \ ends the string
      } else {
        state_ = State::Escape;  // another sequence begins
        feedByte(byte);
      }
      return;
  }
}

void ConsoleScreen::feedTextByte(unsigned char byte) {
  if (partialDue_ > 0) {
    if (byte >= nextLow_ && byte <= nextHigh_) {
      partial_ = (partial_ << 6) | (byte & 0x3F);
      nextLow_ = 0x80;
      nextHigh_ = 0xBF;
      if (--partialDue_ == 0) put(partial_);
      return;
    }
    flushPartial();  // the sequence is cut short; this byte starts afresh
  }
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte < 0x20) {
    control(byte);
  } else if (byte == kDel) {
    // dropped, as a terminal shows nothing for it
  } else if (byte < 0x80) {
    put(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    partial_ = byte & 0x1F;
    partialDue_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    partial_ = byte & 0x0F;
    partialDue_ = 2;
    if (byte == 0xE0) nextLow_ = 0xA0;   // no overlong forms
    if (byte == 0xED) nextHigh_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    partial_ = byte & 0x07;
    partialDue_ = 3;
    if (byte == 0xF0) nextLow_ = 0x90;
    if (byte == 0xF4) nextHigh_ = 0x8F;  // nothing past U+10FFFF
  } else {
    put(kReplacement);  // a stray continuation byte, C0, C1 or F5..FF
  }
}

void ConsoleScreen::flushPartial() {
  partialDue_ = 0;
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  put(kReplacement);
}

void ConsoleScreen::control(unsigned char byte) {
  switch (byte) {
    case kLf:
      newLine();
      break;
    case kCr:
      column_ = 0;
      break;
    case kBs:
      if (column_ > 0) --column_;
      break;
    case kTab:
      column_ = (column_ / kTabStop + 1) * kTabStop;
      break;
    default:
      break;  // BEL and the other controls show nothing
  }
}

void ConsoleScreen::put(char32_t character) {
  // C1 controls written as UTF-8 are controls all the same, not text.
  if (character >= 0x80 && character <= 0x9F) return;
  if (column_ < cursorLine_.size()) {
    if (cursorLine_[column_] != character) {
      cursorLine_[column_] = character;
      changed();
    }
  } else {
    // Past the end after a tab: blanks up to the cursor, as on screen.
    cursorLine_.resize(column_, U' ');
    cursorLine_.push_back(character);
    changed();
  }
  ++column_;
}

void ConsoleScreen::newLine() {
  lines_.back() = encode(cursorLine_);
  cursorLineStale_ = false;
  cursorLine_.clear();
  column_ = 0;
  lines_.emplace_back();
  while (lines_.size() > maxLines_) lines_.pop_front();
  ++version_;
}

}  // namespace tonvik
