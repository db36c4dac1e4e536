/*
 * Checks the split of a path into directory, name and extension, which cuts after the last slash
 * and then at the first dot of what remains.
 */
#include <gtest/gtest.h>

#include "sessions/split_path.h"

namespace tonvik {
namespace {

TEST(SplitPath, DirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* extension;
  };
  // So "song.part1.wav" gives "song" and "part1.wav", ".hidden" has an empty name, and a backslash
  // is an ordinary character.
  const Case cases[] = {
      {"/wav/song.part1.wav", "/wav/", "song", "part1.wav"},
      {"/music/track", "/music/", "track", ""},
      {"/my.dir/file", "/my.dir/", "file", ""},
      {"a.b", "", "a", "b"},
      {"x/y.", "x/", "y", ""},
      {"", "", "", ""},
      {"/", "/", "", ""},
      {".hidden", "", "", "hidden"},
      {"/srv/a\\b/c.wav", "/srv/a\\b/", "c", "wav"},
      {"dir\\file.wav", "", "dir\\file", "wav"},
  };
  for (const Case& c : cases) {
    const SplitPathResult split = SplitPath(c.path);
    EXPECT_EQ(split.dir, c.dir) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
    EXPECT_EQ(split.extension, c.extension) << c.path;
  }
}

}  // namespace
}  // namespace tonvik
