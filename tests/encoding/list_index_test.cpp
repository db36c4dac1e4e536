// The add's checks once entries have come and gone: the list keeps count
// of its paths and MP3 names, and a removal, a Remove All or an entry held
// twice must leave those counts saying exactly what the list holds.
#include <gtest/gtest.h>

#include <functional>

#include "encoding/list_editing.h"
#include "encoding/shared_mp3.h"
#include "tests/recording_messages.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

TEST(ListIndex, AddsAreCheckedAgainstWhatTheListHoldsNow) {
  test::TempDir out;
  const std::string mp3Of = out.path();
  struct Case {
    const char* label;
    std::function<void(EncodingList&)> before;  // the CD window appends without the add's checks
    std::string path;
    std::optional<std::string> refusal;  // none: added
  };
  const Case cases[] = {
      {"a removed entry may come back",
       [](EncodingList& l) { l.append("/wav/a.wav"); l.remove(0); }, "/wav/a.wav", std::nullopt},
      {"after Remove All, the same name again",
       [](EncodingList& l) { l.append("/wav/a.wav"); l.append("/wav/b.wav"); l.removeAll(); }, "/cd/a.wav",
       std::nullopt},
      {"one of an entry held twice removed: the other still counts",
       [](EncodingList& l) { l.append("/wav/a.wav"); l.append("/wav/a.wav"); l.remove(0); }, "/wav/a.wav",
       "Already have this file!"},
      {"the MP3 still taken by the entry left",
       [](EncodingList& l) { l.append("/wav/a.wav"); l.append("/cd/a.take2.wav"); l.remove(0); }, "/x/a.flac",
       SameMp3Message("/x/a.flac", "/cd/a.take2.wav", mp3Of + "a.mp3")},
      {"another entry removed leaves the clash",
       [](EncodingList& l) { l.append("/wav/a.wav"); l.append("/wav/b.wav"); l.remove(1); }, "/x/a.flac",
       SameMp3Message("/x/a.flac", "/wav/a.wav", mp3Of + "a.mp3")},
      {"a name without extension and one ending in a dot",
       [](EncodingList& l) { l.append("/wav/take1"); }, "/wav/take1.",
       SameMp3Message("/wav/take1.", "/wav/take1", mp3Of + "take1.mp3")},
      {"names that differ only past the first dot's place",
       [](EncodingList& l) { l.append("/wav/a.b.wav"); }, "/wav/ab.wav", std::nullopt},
  };
  for (const Case& c : cases) {
    EncodingList list;
    c.before(list);
    const std::size_t entries = list.count();
    test::RecordingMessages messages;
    EXPECT_EQ(MenuItem1OnClick(list, c.path, out.path(), messages), !c.refusal) << c.label;
    EXPECT_EQ(list.count(), entries + (c.refusal ? 0 : 1)) << c.label;
    EXPECT_EQ(messages.texts(), c.refusal ? std::vector<std::string>{*c.refusal} : std::vector<std::string>{})
        << c.label;
  }
}

}  // namespace
}  // namespace tonvik
