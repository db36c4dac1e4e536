// Base names the user may type for a grab, however odd, through the whole
// pipeline: the real leech writes the track under the name, the real l3enc
// encodes it to the MP3 of the same name and the grabbed file is erased as
// asked. The names travel as single arguments, so nothing in them is ever
// run, and a name too long for the file system is one clear message.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "real_grab_rig.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Every path below the directory, relative to it.
std::set<std::string> treeOf(const std::string& dir) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) paths.insert(entry.path().string().substr(dir.size()));
  return paths;
}

TEST(GrabBaseNames, OddNamesGoFromTheDiscToTheirMp3) {
  struct Case {
    const char* name;
    std::string base;
  };
  // 244 bytes: "_01.wav" still fits the usual limit of 255, the part file's
  // name beside it does not.
  const Case cases[] = {
      {"blanks", "  my  disc "},
      {"quotes", "it's \"live\" `now`"},
      {"shell words", "a;b & c | d > e"},
      {"command substitution", "$(touch pwned)"},
      {"line break", "two\nlines"},
      {"not UTF-8", "caf\xe9 \xff\xfe"},
      {"nothing at all", ""},
      {"longest that fits", std::string(244, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealGrabRig rig(fixtures::tonesImage());
    rig.view.base = c.base;
    rig.view.mode = AfterGrab::AutoEncode;
    rig.encodingView.autoEncode = true;
    rig.settings.EnvSet.EraseAfterEncoding = true;
    const std::set<std::string> before = treeOf(rig.dir.path());
    ASSERT_TRUE(rig.scan());
    rig.startGrab({1, 2});
    ASSERT_TRUE(rig.untilIdle());

    const auto texts = rig.messages.texts();
    EXPECT_TRUE(texts.empty()) << texts.front();
    for (const int track : {1, 2}) {
      const Mp3Contents mp3 = probeMp3(rig.mp3(track));
      EXPECT_TRUE(mp3.valid) << "track " << track;
      const long long expected = static_cast<long long>(fixtures::trackSamples(rig.image_, track).size()) / 2;
      EXPECT_NEAR(static_cast<double>(mp3.framesPerChannel()), static_cast<double>(expected), 1152.0);
      EXPECT_FALSE(fs::exists(rig.wav(track))) << "erased once encoded";
    }
    EXPECT_TRUE(rig.encodingList.empty());
    // Beside the two MP3s only the programs' own output files are new.
    std::set<std::string> added;
    for (const std::string& path : treeOf(rig.dir.path()))
      if (!before.contains(path) && path.find(".tmp") == std::string::npos) added.insert(path);
    const std::set<std::string> mp3s = {rig.mp3(1).substr(rig.dir.path().size()),
                                        rig.mp3(2).substr(rig.dir.path().size())};
    EXPECT_EQ(added, mp3s);
    EXPECT_FALSE(fs::exists("pwned")) << "a word of the name was run";
    EXPECT_TRUE(WaitUntil([] { return LiveChildren().empty(); }));
  }
}

// One byte past what the file system allows: leech says so, and nothing
// is handed on.
TEST(GrabBaseNames, ANameTooLongForTheFileSystemIsOneMessage) {
  RealGrabRig rig(fixtures::tonesImage());
  rig.view.base = std::string(250, 'n');
  ASSERT_TRUE(rig.scan());
  rig.startGrab({1, 2});
  ASSERT_TRUE(rig.untilIdle());
  const auto texts = rig.messages.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("track 1: the file name is too long (257 bytes, at most "), std::string::npos)
      << texts[0];
  EXPECT_TRUE(rig.encodingList.empty());
  EXPECT_EQ(RealGrabRig::namesIn(rig.settings.LeechSet.TempPath), std::vector<std::string>{});
  EXPECT_TRUE(WaitUntil([] { return LiveChildren().empty(); }));
}

}  // namespace
}  // namespace tonvik
