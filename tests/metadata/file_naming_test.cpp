// The "Name files by" pattern: what ordinary names become, and what hostile
// ones (from a service, CD-Text or a user's edit) cannot become: a path
// outside the output directory, a hidden file, an option, a name with a
// control character or broken UTF-8, a component too long for the file
// system, or a file name with a dot the encoder would cut it at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "metadata/file_naming.h"
#include "settings/settings_model.h"

namespace tonvik {
namespace {

constexpr const char* kPattern = "%artist% - %album%/%track% %title%";

DiscMetadata disc() {
  DiscMetadata disc;
  disc.albumArtist = "Anna Tonvik";
  disc.albumTitle = "Tones for Testing";
  disc.year = "1998";
  disc.genre = "Electronic";
  disc.discNumber = 2;
  disc.discCount = 2;
  disc.tracks[1].title = "Opening";
  disc.tracks[2] = {"Café ♫", "Björk Guest", "", "", ""};
  return disc;
}

TEST(FileNaming, FieldsFillThePattern) {
  const struct {
    const char* pattern;
    int track;
    const char* path;
  } cases[] = {
      {kPattern, 1, "Anna Tonvik - Tones for Testing/01 Opening.mp3"},
      {kPattern, 2, "Björk Guest - Tones for Testing/02 Café ♫.mp3"},
      {"%albumartist%/%year% %album%/%disc%-%track% %artist% %title% (%genre%)", 2,
       "Anna Tonvik/1998 Tones for Testing/2-02 Björk Guest Café ♫ (Electronic).mp3"},
      {"%track% %title%", 12, "12.mp3"},  // no names for the track: the field is empty
      {"%title%", 7, "Unknown.mp3"},
      {"%track% %nosuch% 100%", 1, "01 %nosuch% 100%.mp3"},  // unknown fields stay as written
      {"%%track%%", 1, "%01%.mp3"},
      {"Rips/%album%/", 1, "Rips/Tones for Testing/Unknown.mp3"},
      {"/%title%", 1, "Unknown/Opening.mp3"},  // never an absolute path
      {"a//b", 1, "a/Unknown/b.mp3"},
      {"  %title%  ", 1, "Opening.mp3"},
      {"$(rm -rf ~) `id` %title%", 1, "$(rm -rf ~) `id` Opening.mp3"},
      {"Vol. 2/%title%.flac", 1, "Vol. 2/Opening_flac.mp3"},  // dots: kept in directories, not in the file
  };
  for (const auto& c : cases) EXPECT_EQ(TrackFilePath(c.pattern, disc(), c.track, "base"), c.path) << c.pattern;
}

TEST(FileNaming, AnEmptyPatternKeepsTheBaseNameAndTrackNumber) {
  EXPECT_EQ(TrackFilePath("", disc(), 1, "take"), "take_01.mp3");
  EXPECT_EQ(TrackFilePath("", disc(), 9, "take"), "take_09.mp3");
  EXPECT_EQ(TrackFilePath("", disc(), 10, "take"), "take_10.mp3");
  EXPECT_EQ(TrackFilePath("", DiscMetadata(), 99, ""), "_99.mp3");
}

TEST(FileNaming, OddNamesBecomeSafeOnes) {
  const struct {
    std::string title;
    const char* file;
  } cases[] = {
      {"AC/DC", "AC_DC"},
      {"/", "_"},
      {"..", "__"},
      {".", "_"},
      {".hidden", "_hidden"},
      {"-rf", "_rf"},
      {"--", "_-"},
      {"a.b.c", "a_b_c"},
      {"...", "___"},
      {"   ", "Unknown"},
      {"", "Unknown"},
      {std::string("a\0b", 3), "ab"},
      {"line\none\r\ttwo", "lineonetwo"},
      {"bell\x07 del\x7f c1\xc2\x85!", "bell del c1!"},
      {"bad \xff\xfe bytes", "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"},
      {"overlong \xc0\xaf slash", "overlong \xEF\xBF\xBD\xEF\xBF\xBD slash"},
      {"$(rm -rf ~)", "$(rm -rf ~)"},
      {"`reboot`", "`reboot`"},
  };
  for (const auto& c : cases) {
    DiscMetadata names;
    names.tracks[1].title = c.title;
    EXPECT_EQ(TrackFilePath("%title%", names, 1, "base"), std::string(c.file) + ".mp3") << c.title;
  }
  // In a directory a dot is no harm, only a leading one.
  DiscMetadata names;
  for (const auto& [album, directory] : {std::pair{"..", "_."}, {".", "_"}, {"Vol. 2", "Vol. 2"}, {"a/..", "a_.."}}) {
    names.albumTitle = album;
    EXPECT_EQ(TrackFilePath("%album%/x", names, 1, "base"), std::string(directory) + "/x.mp3") << album;
  }
}

// The properties every name must have, checked apart from how the code
// under test makes them.
void expectSafePath(const std::string& path, std::size_t directories, const std::string& what) {
  SCOPED_TRACE(what + " -> " + path);
  ASSERT_TRUE(path.ends_with(".mp3"));
  std::vector<std::string> components;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    components.push_back(path.substr(start, slash - start));
  components.push_back(path.substr(start));
  // Only the pattern's "/" make directories.
  EXPECT_EQ(components.size(), directories + 1);
  for (const std::string& component : components) {
    EXPECT_FALSE(component.empty());
    EXPECT_LE(component.size(), 255u);
    EXPECT_NE(component, ".");
    EXPECT_NE(component, "..");
    EXPECT_NE(component.front(), '.');
    EXPECT_NE(component.front(), '-');
    EXPECT_NE(component.front(), ' ');
    // nlohmann's strict writer throws on anything that is no UTF-8.
    EXPECT_NO_THROW((void)nlohmann::json(component).dump());
    for (std::size_t i = 0; i < component.size(); ++i) {
      const auto byte = static_cast<unsigned char>(component[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "control byte " << int(byte) << " at " << i;
      if (byte == 0xc2 && i + 1 < component.size()) {
        EXPECT_FALSE(static_cast<unsigned char>(component[i + 1]) <= 0x9f) << "C1 control at " << i;
      }
    }
  }
  const std::string stem = components.back().substr(0, components.back().size() - 4);
  EXPECT_EQ(stem.find('.'), std::string::npos);
}

TEST(FileNaming, HostileNamesInEveryFieldGiveSafePaths) {
  std::string multibyte;
  while (multibyte.size() < 300) multibyte += "é♫";  // two and three bytes
  const std::string hostile[] = {
      "/", "..", ".", std::string("a\0b", 3), std::string(1, '\0'), "x\ny", std::string(300, 'x'), multibyte,
      "-", "-rf", "$(rm -rf ~)", "`rm -rf ~`", "a.b.c", "\xff\xfe\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
      std::string(300, '.'), "...", "   ", " . ", "\t", "a/../../b", "../../../etc/passwd", "é\xcc",
      std::string(254, 'x') + "é",  // a character across the limit
  };
  const struct {
    const char* pattern;
    std::size_t directories;
  } patterns[] = {
      {kPattern, 1},
      {"%albumartist%/%album%/%disc%/%artist% %title%", 3},
      {"%title%", 0},
      {"%title%%title%", 0},
      {"%album%/%title%", 1},
      {"-%title%.", 0},
      {".%album%/.%title%", 1},
  };
  for (const std::string& name : hostile) {
    DiscMetadata names;
    names.albumArtist = names.albumTitle = names.genre = names.year = name;
    names.tracks[3] = {name, name, "", "", ""};
    for (const auto& pattern : patterns)
      expectSafePath(TrackFilePath(pattern.pattern, names, 3, "base"), pattern.directories,
                     std::string(pattern.pattern) + " with " + nlohmann::json(name).dump(-1, ' ', true,
                                                                   nlohmann::json::error_handler_t::replace));
  }
}

TEST(FileNaming, LongNamesAreCutOnACharacterBoundary) {
  std::string multibyte;
  while (multibyte.size() < 600) multibyte += "♫";
  DiscMetadata names;
  names.albumTitle = multibyte;
  names.tracks[1].title = multibyte;
  const std::string path = TrackFilePath("%album%/%title%", names, 1, "base");
  const std::size_t slash = path.find('/');
  EXPECT_EQ(path.substr(0, slash), multibyte.substr(0, 255));  // 85 notes of three bytes
  EXPECT_EQ(path.substr(slash + 1), multibyte.substr(0, 249) + ".mp3");  // 251 would cut a note
}

TEST(FileNaming, UnknownFieldsAreNamedForTheSettingsDialog) {
  EXPECT_EQ(UnknownNameFields(kPattern), std::vector<std::string>());
  EXPECT_EQ(UnknownNameFields("%artsit%/%track% %Title% %artsit% 100% of it"),
            (std::vector<std::string>{"artsit", "Title"}));
  EXPECT_EQ(UnknownNameFields("100% %title%"), std::vector<std::string>());
  // The dialog lists its fields from the settings; each must be one the names know.
  for (const char* field : kNamePatternFields)
    EXPECT_EQ(UnknownNameFields(std::string("%") + field + "%"), std::vector<std::string>()) << field;
}

}  // namespace
}  // namespace tonvik
