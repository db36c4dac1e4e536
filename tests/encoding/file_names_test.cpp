// Input names a user's files really have, through the whole encoding
// pipeline: added to the list, encoded by the real l3enc started by the
// real launcher, erased only when asked and only once encoded. Each name
// travels as one argument, so no word in it is ever run and each MP3 is
// written under its input's own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "encoding/list_editing.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/encoding/real_encoding_rig.h"
#include "tests/l3enc/sound_fixtures.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct OddName {
  const char* what;
  std::string folder;  // below the test's directory, "" for none
  std::string stem;    // the file is STEM.wav, its MP3 STEM.mp3
};

// 251 bytes of stem make a 255-byte file name, the most most file systems
// take; l3enc's part file beside the MP3 must then be named otherwise.
const std::vector<OddName>& oddNames() {
  static const std::vector<OddName> names = {
      {"blanks", "", "  my  song "},
      {"quotes", "", "it's \"live\" `now`"},
      {"shell words", "", "a;b & c | d > e"},
      {"command substitution", "", "$(touch pwned)"},
      {"line break", "", "two\nlines"},
      {"not UTF-8", "", "caf\xe9 \xff\xfe"},
      {"leading dash", "", "-o -"},
      {"longest name", "", std::string(251, 'n')},
      {"odd folder", "$(touch pwned) ;\nf\xe9/", "in folder"},
  };
  return names;
}

class FileNames : public RealEncodingRig {
protected:
  FileNames() {
    panel.riffInput = true;
    panel.CheckBox1OnClick();
  }
  std::string input(const OddName& name) const { return dir.path() + name.folder + name.stem + ".wav"; }
  std::string mp3(const OddName& name) const { return settings.EnvSet.OutPath + name.stem + ".mp3"; }
  std::set<std::string> tree() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      paths.insert(entry.path().string().substr(dir.path().size()));
    return paths;
  }
  void encodeEveryOddName(bool erase);
};

// With erase on, the inputs go once their MP3s are whole; with it off they
// all stay. Either way the MP3s are all that is new beside the encoder's
// own report files.
void FileNames::encodeEveryOddName(bool erase) {
  settings.EnvSet.EraseAfterEncoding = erase;
  if (erase) messages.answerNext(true);
  for (const OddName& name : oddNames()) {
    fs::create_directories(dir.path() + name.folder);
    writeWav(input(name), tone(44100, 2, 0.5), 2, 44100);
    ASSERT_TRUE(MenuItem1OnClick(list, input(name), settings.EnvSet.OutPath, messages)) << name.what;
  }
  const std::set<std::string> before = tree();

  const SessionEndsPosted told(launcher, ui, [&](std::uint16_t session) { encoding.sessionEnded(session); });
  runToTheEnd();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(messages.texts().size(), erase ? 1u : 0u) << "only the erase question";
  std::set<std::string> expected;
  for (const std::string& path : before)
    if (path.find(".wav") == std::string::npos || !erase) expected.insert(path);
  for (const OddName& name : oddNames()) {
    SCOPED_TRACE(name.what);
    const Mp3Contents contents = probeMp3(mp3(name));
    EXPECT_TRUE(contents.valid) << mp3(name);
    EXPECT_EQ(contents.framesPerChannel(), 22050);
    EXPECT_EQ(fs::exists(input(name)), !erase);
    expected.insert(mp3(name).substr(dir.path().size()));
  }
  std::set<std::string> after;
  for (const std::string& path : tree())
    if (path.find('/') != std::string::npos || path.find(".tmp") == std::string::npos) after.insert(path);
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(fs::exists("pwned")) << "a word of a name was run";
}

TEST_F(FileNames, EveryOddNameIsEncodedToItsOwnMp3) {
  encodeEveryOddName(false);
}

TEST_F(FileNames, EveryOddNameIsErasedOnlyOnceEncoded) {
  encodeEveryOddName(true);
}

// The encoder refuses what is no sound under an odd name: that input is
// kept whatever the erase setting, no MP3 is left for it, and one message
// names it.
TEST_F(FileNames, ARefusedInputUnderAnOddNameIsKeptAndNamed) {
  settings.EnvSet.EraseAfterEncoding = true;
  for (const OddName& name : oddNames()) {
    SCOPED_TRACE(name.what);
    messages.clear();
    messages.answerNext(true);
    fs::create_directories(dir.path() + name.folder);
    WriteFile(input(name), "no sound at all");
    list.append(input(name));
    runToTheEnd();
    EXPECT_TRUE(fs::exists(input(name)));
    EXPECT_FALSE(fs::exists(mp3(name)));
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? "" : texts.back());
    EXPECT_NE(texts[1].find(name.stem.substr(0, 40)), std::string::npos) << texts[1];
    EXPECT_TRUE(list.empty()) << "a failed entry leaves the list, its file stays";
    EXPECT_EQ(fs::directory_iterator(settings.EnvSet.OutPath), fs::directory_iterator{}) << "no part file left";
  }
  EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace tonvik
