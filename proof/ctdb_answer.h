// CTDB's answer to a lookup by table of contents (lookup2.php, XML): the
// disc's entries, each a pressing's whole-disc CRC32 with its confidence
// and the CRC32 of each track. Pure; the proof lookup hands it the body it
// fetched or cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

struct CtdbEntry {
  std::string id;
  std::uint32_t crc32 = 0;
  int confidence = 0;
  std::string toc;  // "0:25655:...:233017", "" when the entry gives none
  std::vector<std::uint32_t> trackCrcs;
  bool operator==(const CtdbEntry&) const = default;
};

struct CtdbAnswerReading {
  std::vector<CtdbEntry> entries;
  bool found = false;  // the database holds the disc (some entry)
  std::string error;   // "" when read; one line otherwise
};

// Far more than the entries of any disc, with their syndromes.
inline constexpr std::size_t kMaxCtdbAnswerBytes = std::size_t{2} << 20;

// <ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#"> with an <entry id=".."
// crc32="hex" confidence="n" toc=".." trackcrcs="hex hex ..."/> per entry;
// the other attributes and elements are not needed and not read. No entry
// is "not found", not an error. Text that is no XML, another root, an
// entry out of shape, or over kMaxCtdbAnswerBytes is refused with one line.
CtdbAnswerReading ReadCtdbAnswer(std::string_view body);

}  // namespace tonvik
