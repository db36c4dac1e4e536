// CD-Text that a cue sheet (or a .toc) carries in UTF-8 comes out as
// written, in the disc description and in the grabbed WAV's INFO tags (which
// the encoder turns into the MP3's tag); text written in ISO-8859-1 still
// reads as ISO-8859-1. Each sheet holds both, field by field.
#include "leech_run.h"

#include <gtest/gtest.h>

#include <fstream>

namespace leechtest {
namespace {

// The tones image's layout with mixed text: \xC9 and \xE9 are ISO-8859-1
// bytes, every other non-ASCII text is UTF-8.
const char* kCue =
    "PERFORMER \"\xC9t\xE9 Band\"\n"
    "TITLE \"\xC3\x9Cn\xC3\xAF Album\"\n"
    "FILE \"mixed_text.bin\" BINARY\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"\xC3\x9Cn\xC3\xAF\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Caf\xE9\"\n"
    "    PERFORMER \"Bj\xC3\xB6rk\"\n"
    "    INDEX 01 00:03:00\n"
    "  TRACK 03 AUDIO\n"
    "    INDEX 01 00:05:00\n";

const char* kToc =
    "CD_DA\n"
    "CD_TEXT {\n"
    "  LANGUAGE_MAP { 0 : EN }\n"
    "  LANGUAGE 0 {\n"
    "    TITLE \"\xC3\x9Cn\xC3\xAF Album\"\n"
    "    PERFORMER \"\xC9t\xE9 Band\"\n"
    "  }\n"
    "}\n"
    "TRACK AUDIO\n"
    "CD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"\xC3\x9Cn\xC3\xAF\"\n  }\n}\n"
    "FILE \"mixed_text.bin\" 00:00:00 00:03:00\n"
    "TRACK AUDIO\n"
    "CD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Caf\xE9\"\n    PERFORMER \"Bj\xC3\xB6rk\"\n  }\n}\n"
    "FILE \"mixed_text.bin\" 00:03:00 00:02:00\n"
    "TRACK AUDIO\n"
    "FILE \"mixed_text.bin\" 00:05:00 00:04:00\n";

struct Sheet {
  const char* file;
  const char* text;
};

void PrintTo(const Sheet& sheet, std::ostream* os) { *os << sheet.file; }

class SheetText : public testing::TestWithParam<Sheet> {
 protected:
  void SetUp() override {
    dir_ = freshDir();
    fixtures::writeImage(fixtures::tonesImage(), dir_);
    std::filesystem::copy_file(dir_ + "tones.bin", dir_ + "mixed_text.bin");
    std::ofstream(dir_ + GetParam().file, std::ios::binary) << GetParam().text;
  }
  std::string sheet() const { return dir_ + GetParam().file; }

  std::string dir_;
};

TEST_P(SheetText, DescriptionShowsUtf8AsWrittenAndLatin1AsLatin1) {
  const LeechRun run = runLeech({sheet(), "D"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* expected : {"TITLE: \xC3\x9Cn\xC3\xAF Album", "PERFORMER: \xC3\x89t\xC3\xA9 Band",
                               "TITLE: \xC3\x9Cn\xC3\xAF\n", "TITLE: Caf\xC3\xA9\n",
                               "PERFORMER: Bj\xC3\xB6rk\n"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << "missing " << expected << " in\n" << run.out;
}

TEST_P(SheetText, WavInfoTagsHoldTheSameText) {
  struct Case {
    int track;
    Tags expected;
  };
  const Case cases[] = {
      {1, {"\xC3\x9Cn\xC3\xAF", "\xC3\x89t\xC3\xA9 Band", "\xC3\x9Cn\xC3\xAF Album"}},
      {2, {"Caf\xC3\xA9", "Bj\xC3\xB6rk", "\xC3\x9Cn\xC3\xAF Album"}},
  };
  for (const Case& c : cases) {
    const std::string out = freshDir();
    const LeechRun run = runLeech({sheet(), "t", std::to_string(c.track), out + "T"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Tags tags = wavTags(out + "T_0" + std::to_string(c.track) + ".wav");
    EXPECT_EQ(tags.title, c.expected.title) << "track " << c.track;
    EXPECT_EQ(tags.artist, c.expected.artist) << "track " << c.track;
    EXPECT_EQ(tags.album, c.expected.album) << "track " << c.track;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetText,
                         testing::Values(Sheet{"mixed_text.cue", kCue}, Sheet{"mixed_text.toc", kToc}),
                         [](const auto& info) {
                           return std::string(info.param.file).substr(sizeof "mixed_text");
                         });

}  // namespace
}  // namespace leechtest
