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

// An entry with an MP3 path of its own is keyed by that path: it clashes
// with another whose own path names the same file, and with one whose MP3
// named after it in the output directory is that file, either way round.
TEST(ListIndex, OwnMp3PathsClashAsTheFilesTheyName) {
  test::TempDir out;
  const std::string o = out.path();
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, EntryOutput>> entries;
    std::string path;
    EntryOutput output;
    std::optional<std::string> clashesWith;
  };
  const Case cases[] = {
      {"two equal own paths", {{"/cd/t01.wav", {o + "A/01 x.mp3", ""}}}, "/cd2/t01.wav", {o + "A/01 x.mp3", ""},
       "/cd/t01.wav"},
      {"the same file spelt otherwise", {{"/cd/t01.wav", {o + "A/01 x.mp3", ""}}}, "/cd2/t07.wav",
       {o + "A/./B/..//01 x.mp3", ""}, "/cd/t01.wav"},
      {"an own path that is another's default", {{"/wav/song.take2.wav", {}}}, "/cd/t01.wav", {o + "song.mp3", ""},
       "/wav/song.take2.wav"},
      {"a default that is another's own path", {{"/cd/t01.wav", {o + "song.mp3", "/c.jpg"}}}, "/wav/song.wav", {},
       "/cd/t01.wav"},
      {"the name in a subfolder is another file", {{"/wav/song.wav", {}}}, "/cd/t01.wav", {o + "x/song.mp3", ""},
       std::nullopt},
      {"an own path does not take its input's name", {{"/cd/song.wav", {o + "A/01 x.mp3", ""}}}, "/wav/song.wav",
       {}, std::nullopt},
      {"a picture is no part of the MP3", {{"/cd/t01.wav", {o + "a.mp3", "/c.jpg"}}}, "/cd2/t01.wav",
       {o + "b.mp3", "/c.jpg"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EncodingList list;
    for (const auto& [path, output] : c.entries) list.append(path, output);
    EXPECT_EQ(EntryWithSameMp3(list, c.path, o, c.output), c.clashesWith) << c.label;
    EXPECT_EQ(list.encodesTo(Mp3PathOf(c.path, c.output, o), o), c.clashesWith.has_value()) << c.label;
    // Gone from the list, an entry's MP3 is free again.
    list.removeAll();
    EXPECT_FALSE(EntryWithSameMp3(list, c.path, o, c.output)) << c.label;
  }

  // The add of the file dialog refuses a default clashing with an own path.
  EncodingList list;
  list.append("/cd/t01.wav", {o + "song.mp3", ""});
  list.append("/cd/t02.wav", {o + "other.mp3", ""});
  list.remove(1);
  test::RecordingMessages messages;
  EXPECT_FALSE(MenuItem1OnClick(list, "/wav/song.wav", o, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{SameMp3Message("/wav/song.wav", "/cd/t01.wav", o + "song.mp3")});
  EXPECT_TRUE(MenuItem1OnClick(list, "/wav/other.wav", o, messages)) << "freed by the removal";
  EXPECT_EQ(list.outputAt(1), EntryOutput{});
  EXPECT_EQ(list.outputAt(0).mp3Path, o + "song.mp3");
}

}  // namespace
}  // namespace tonvik
