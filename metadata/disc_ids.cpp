/*
 * Tests an ID's exact length and its characters, not whether a disc has it.
 */
#include "metadata/disc_ids.h"

#include <algorithm>

namespace tonvik {
namespace {

// Plain ranges do not depend on the locale, and bytes beyond ASCII fail them.
bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsMusicBrainzDiscId(std::string_view id) {
  return id.size() == 28 &&
         std::all_of(id.begin(), id.end(), [](char c) { return isAsciiAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

bool IsFreedbDiscId(std::string_view id) { return id.size() == 8 && std::all_of(id.begin(), id.end(), isHexDigit); }

}  // namespace tonvik
