/*
 * Checks that CutShortString returns the longest beginning of a text that fits in 255 bytes
 * without splitting a UTF-8 character.
 */
#include <gtest/gtest.h>

#include "base/short_string.h"

namespace tonvik {
namespace {

TEST(ShortString, CutsAt255BytesButNeverInsideACharacter) {
  const std::string umlaut = "\xc3\xa4";  // two bytes
  // Behind 253 letters the umlaut ends exactly at byte 255 and stays; only the "b" goes.
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {std::string(255, 'a'), 255},
      {std::string(256, 'a'), 255},
      {std::string(1000, 'a'), 255},
      {std::string(254, 'a') + umlaut, 254},  // the character would end at byte 256
      {std::string(253, 'a') + umlaut + "b", 255},
  };
  for (const auto& [text, length] : cases) {
    const std::string cut = CutShortString(text);
    EXPECT_EQ(cut.size(), length);
    EXPECT_EQ(cut, text.substr(0, length));
  }
}

}  // namespace
}  // namespace tonvik
