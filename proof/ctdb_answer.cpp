#include "proof/ctdb_answer.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace tonvik {
namespace {

constexpr const char* kNamespace = "http://db.cuetools.net/ns/mmd-1.0#";
// An entry's ID names it in the rip log: a number in practice.
constexpr std::size_t kMaxIdLength = 64;

std::optional<std::uint32_t> hexNumber(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> count(std::string_view text) {
  int value = 0;
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool printable(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

std::optional<CtdbEntry> readEntry(const pugi::xml_node& node) {
  CtdbEntry entry;
  entry.id = node.attribute("id").value();
  if (entry.id.empty() || entry.id.size() > kMaxIdLength || !printable(entry.id)) return std::nullopt;
  const auto crc = hexNumber(node.attribute("crc32").value());
  const auto confidence = count(node.attribute("confidence").value());
  if (!crc || !confidence) return std::nullopt;
  entry.crc32 = *crc;
  entry.confidence = *confidence;
  entry.toc = node.attribute("toc").value();
  if (entry.toc.size() > 1000 || !printable(entry.toc)) return std::nullopt;
  std::string_view crcs = node.attribute("trackcrcs").value();
  while (!crcs.empty()) {
    const std::size_t space = crcs.find(' ');
    const std::string_view word = crcs.substr(0, space);
    crcs.remove_prefix(space == std::string_view::npos ? crcs.size() : space + 1);
    if (word.empty()) continue;
    const auto trackCrc = hexNumber(word);
    if (!trackCrc || entry.trackCrcs.size() >= 99) return std::nullopt;
    entry.trackCrcs.push_back(*trackCrc);
  }
  return entry;
}

}  // namespace

CtdbAnswerReading ReadCtdbAnswer(std::string_view body) {
  if (body.empty()) return {{}, false, "the answer is empty"};
  if (body.size() > kMaxCtdbAnswerBytes) return {{}, false, "the answer is larger than any disc's entries"};
  pugi::xml_document document;
  // pugixml expands no entities of a DOCTYPE, so an answer cannot grow as
  // it is read.
  const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size());
  if (!parsed) return {{}, false, std::string("the answer is not XML: ") + parsed.description()};
  const pugi::xml_node root = document.document_element();
  if (std::strcmp(root.name(), "ctdb") != 0) return {{}, false, "the answer is not a <ctdb> document"};
  if (const pugi::xml_attribute xmlns = root.attribute("xmlns"); xmlns && std::strcmp(xmlns.value(), kNamespace) != 0)
    return {{}, false, "the answer is not in CTDB's namespace"};
  CtdbAnswerReading reading;
  for (const pugi::xml_node& node : root.children("entry")) {
    std::optional<CtdbEntry> entry = readEntry(node);
    if (!entry) return {{}, false, "the answer has an entry out of shape"};
    reading.entries.push_back(std::move(*entry));
  }
  reading.found = !reading.entries.empty();
  return reading;
}

}  // namespace tonvik
