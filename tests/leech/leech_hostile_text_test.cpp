// CD-Text that would drive a terminal: escape sequences, other C0 controls,
// DEL and C1 controls in an image's sheet. The disc description leech
// prints (read by hand in a terminal, and by Tonvik line by line) shows
// each as U+FFFD and keeps the readable rest, non-ASCII text included; the
// grabbed WAV's INFO tags keep the text as the sheet holds it, and so does
// the JSON of `ids`, which is well-formed UTF-8 whatever the sheet. Each case
// is put in a cue sheet and in a .toc, as the disc's title and performer
// and track 1's title.
#include "leech_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <tuple>

namespace leechtest {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// The offset of the first byte a terminal would take for a control: a C0
// control other than the line end, DEL, a C1 control (U+0080..U+009F), or
// a byte outside well-formed UTF-8 (which an 8-bit terminal may read as
// C1). npos when there is none.
size_t firstControl(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
      ++i;
      continue;
    }
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return i;
    i += length;
  }
  return std::string::npos;
}

struct HostileCase {
  const char* name;
  std::string written;  // the bytes between the sheet's quotes
  std::string printed;  // what the description shows
  std::string tagged;   // what the WAV's INFO tags hold
};

const HostileCase kCases[] = {
    {"EraseScreen", "Album \x1B[2J Clear", "Album " + kFffd + "[2J Clear", "Album \x1B[2J Clear"},
    {"Bell", "Ring \x07 Bell", "Ring " + kFffd + " Bell", "Ring \x07 Bell"},
    {"Delete", "Rub \x7F Out", "Rub " + kFffd + " Out", "Rub \x7F Out"},
    {"FormFeedAndVerticalTab", "Page\x0C Break\x0B", "Page" + kFffd + " Break" + kFffd, "Page\x0C Break\x0B"},
    // U+009B, the one-byte CSI, written in UTF-8 beside UTF-8 letters.
    {"C1CsiInUtf8", "Csi \xC2\x9B" "2J \xC3\x9Cn\xC3\xAF", "Csi " + kFffd + "2J \xC3\x9Cn\xC3\xAF",
     "Csi \xC2\x9B" "2J \xC3\x9Cn\xC3\xAF"},
    // The same as one ISO-8859-1 byte, which the sheet's reading makes U+009B.
    {"C1CsiAsLatin1Byte", "Csi \x9B" "2J", "Csi " + kFffd + "2J", "Csi \xC2\x9B" "2J"},
    // libcdio ends a sheet's text at a carriage return, a tab or a NUL.
    {"CarriageReturnEndsTheText", "Back\rOver", "Back", "Back"},
    {"NulEndsTheText", std::string("Nul\0After", 9), "Nul", "Nul"},
    {"Utf8Kept", "\xC3\x86r\xC3\xB8 \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5",
     "\xC3\x86r\xC3\xB8 \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5",
     "\xC3\x86r\xC3\xB8 \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5"},
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string cueWith(const std::string& text, const std::string& isrc) {
  return "PERFORMER \"" + text + "\"\nTITLE \"" + text +
         "\"\nFILE \"hostile.bin\" BINARY\n"
         "  TRACK 01 AUDIO\n    TITLE \"" + text + "\"\n    ISRC " + isrc +
         "\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n"
         "  TRACK 03 AUDIO\n    INDEX 01 00:05:00\n";
}

std::string tocWith(const std::string& text, const std::string& isrc) {
  return "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 {\n    TITLE \"" + text +
         "\"\n    PERFORMER \"" + text + "\"\n  }\n}\n"
         "TRACK AUDIO\nISRC \"" + isrc + "\"\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"" + text +
         "\"\n  }\n}\nFILE \"hostile.bin\" 00:00:00 00:03:00\n"
         "TRACK AUDIO\nFILE \"hostile.bin\" 00:03:00 00:02:00\n"
         "TRACK AUDIO\nFILE \"hostile.bin\" 00:05:00 00:04:00\n";
}

// A directory with the tones image's audio as hostile.bin and a sheet of
// the given kind (".cue" or ".toc") around it; the sheet's path.
std::string hostileImage(const std::string& kind, const std::string& text,
                         const std::string& isrc = "USTV10000001") {
  const std::string dir = freshDir();
  fixtures::writeImage(fixtures::tonesImage(), dir);
  std::filesystem::copy_file(dir + "tones.bin", dir + "hostile.bin");
  const std::string sheet = dir + "hostile" + kind;
  std::ofstream(sheet, std::ios::binary) << (kind == ".cue" ? cueWith(text, isrc) : tocWith(text, isrc));
  return sheet;
}

using Param = std::tuple<HostileCase, const char*>;

class HostileCdText : public testing::TestWithParam<Param> {
 protected:
  const HostileCase& text() const { return std::get<0>(GetParam()); }
  std::string sheet() const { return hostileImage(std::get<1>(GetParam()), text().written); }
};

TEST_P(HostileCdText, DescriptionShowsNoControlAndKeepsTheRest) {
  const LeechRun run = runLeech({sheet(), "D"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const size_t control = firstControl(run.out);
  EXPECT_EQ(control, std::string::npos) << "a control byte at " << control << " in\n" << run.out;
  for (const std::string& line : {"  TITLE: " + text().printed + "\n", "  PERFORMER: " + text().printed + "\n",
                                  "       TITLE: " + text().printed + "\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << run.out;
}

TEST_P(HostileCdText, GrabbedWavTagsKeepTheTextAsStored) {
  const std::string out = freshDir();
  const LeechRun run = runLeech({sheet(), "t", "1", out + "T"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Tags tags = wavTags(out + "T_01.wav");
  EXPECT_EQ(tags.title, text().tagged);
  EXPECT_EQ(tags.artist, text().tagged);
  EXPECT_EQ(tags.album, text().tagged);
}

TEST_P(HostileCdText, IdsJsonIsUtf8AndKeepsTheTextAsStored) {
  const LeechRun run = runLeech({sheet(), "ids"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // nlohmann refuses a string that is not well-formed UTF-8.
  const nlohmann::json ids = nlohmann::json::parse(run.out);
  const nlohmann::json& cdText = ids.at("cdtext");
  EXPECT_EQ(cdText.at("album").value("title", ""), text().tagged);
  EXPECT_EQ(cdText.at("album").value("performer", ""), text().tagged);
  EXPECT_EQ(cdText.at("tracks").at("1").value("title", ""), text().tagged);
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileCdText,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(".cue", ".toc")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  (std::get<1>(info.param) + 1);
                         });

// The ISRC is taken from the sheet as written, escape and all.
TEST(HostileDiscCodes, IsrcIsPrintedWithoutItsControl) {
  for (const char* kind : {".cue", ".toc"}) {
    SCOPED_TRACE(kind);
    const LeechRun run = runLeech({hostileImage(kind, "Plain", "US\x1BV10000001"), "D"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(firstControl(run.out), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("audio  US" + kFffd + "V10000001\n"), std::string::npos) << run.out;
  }
}

// A newline ends a sheet's line, and libcdio refuses what is left; the
// refusal stays one line. An error that quotes the sheet's names shows
// their controls as U+FFFD too.
TEST(HostileSheetErrors, ErrorLinesHoldNoControl) {
  struct Case {
    const char* name;
    std::string sheet;   // a .cue
    std::string quoted;  // in the error line, "" for any
  };
  const Case cases[] = {
      {"newline inside a title", cueWith("New\nLine", "USTV10000001"), ""},
      {"escape in the audio file's name",
       "FILE \"tones\x1B[2J.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       "\"tones" + kFffd + "[2J.bin\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = freshDir();
    fixtures::writeImage(fixtures::tonesImage(), dir);
    std::filesystem::copy_file(dir + "tones.bin", dir + "hostile.bin");
    std::ofstream(dir + "hostile.cue", std::ios::binary) << c.sheet;
    const LeechRun run = runLeech({dir + "hostile.cue", "D"});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(firstControl(run.err), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace leechtest
