/*
 * Lays the report out with the full command line first, and a second time with a shortened one
 * only when a line was added and the whole overruns the limit. Both ways end in CutShortString.
 * Lengths are counted in bytes, and the cuts beside the ellipsis step off UTF-8 continuation
 * bytes.
 */
#include "encoding/failure_report.h"

#include "base/short_string.h"

namespace tonvik {
namespace {

constexpr const char* kEllipsis = "...";

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string laidOut(const std::string& added, const std::string& commandLine, const std::string& prev,
                    const std::string& last) {
  return added + "Command Line:\n\r" + commandLine + "\n\rEncoder reports:\n\r" + prev + "\n\r" + last;
}

}  // namespace

std::string ShortenInTheMiddle(const std::string& text, std::size_t limit) {
  const std::size_t ellipsis = std::char_traits<char>::length(kEllipsis);
  if (text.size() <= limit) return text;
  if (limit <= ellipsis) return std::string(kEllipsis).substr(0, limit);
  const std::size_t kept = limit - ellipsis;
  // For 10 bytes and a limit of 8, kept is 5: head 3 and tail 8 give 3 + 3 + 2 = 8.
  std::size_t head = kept - kept / 2, tail = text.size() - kept / 2;
  while (head > 0 && continuationByte(text[head])) --head;
  while (tail < text.size() && continuationByte(text[tail])) ++tail;
  return text.substr(0, head) + kEllipsis + text.substr(tail);
}

std::string FailureReportText(const std::string& added, const std::string& commandLine, const std::string& input,
                              const std::string& prev, const std::string& last) {
  const std::string whole = laidOut(added, commandLine, prev, last);
  if (added.empty() || whole.size() <= kShortStringLength) return CutShortString(whole);
  const std::size_t over = whole.size() - kShortStringLength;
  const std::size_t room = commandLine.size() > over ? commandLine.size() - over : 0;
  const std::size_t ellipsis = std::char_traits<char>::length(kEllipsis);
  const std::size_t at = input.empty() ? std::string::npos : commandLine.find(input);
  std::string shortened;
  if (at != std::string::npos && at + input.size() + ellipsis <= room) {
    // The program and the input stay whole; the command's end fills the rest.
    const std::size_t head = at + input.size();
    // A 200-byte command that is 45 over has room for 155; with the input ending at 60, tail is
    // 200 - (155 - 60 - 3) = 108, and 60 + 3 + 92 = 155.
    std::size_t tail = commandLine.size() - (room - head - ellipsis);
    while (tail < commandLine.size() && continuationByte(commandLine[tail])) ++tail;
    shortened = commandLine.substr(0, head) + kEllipsis + commandLine.substr(tail);
  } else {
    shortened = ShortenInTheMiddle(commandLine, room);
  }
  return CutShortString(laidOut(added, shortened, prev, last));
}

}  // namespace tonvik
