// Grabs with --tag: every field in the WAV's LIST/INFO (libsndfile) and
// ID3v2.4 chunk (TagLib, and mutagen as a reader of its own), CD-Text
// filling only what no tag gave, the tags anywhere among the options, the
// audio untouched by them, a raw grab without tags, and a tag that cannot
// be written failing the grab with no file left.
#include "leech_run.h"
#include "wav_tag_reading.h"
#include "write_fault_run.h"

#include "tests/l3enc/sound_fixtures.h"

#include <gtest/gtest.h>

namespace leechtest {
namespace {

using Fields = std::map<std::string, std::string>;

const std::string kFffd = "\xEF\xBF\xBD";

// Picard's kind of values: a recording ID, release IDs, a disc ID, text
// with blanks, an equals sign and letters outside ASCII.
const std::vector<std::string> kEveryTag = {
    "--tag", "title=Stille = Nacht",
    "--tag", "artist=Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir",
    "--tag", "album=\xE6\x9D\xB1\xE4\xBA\xAC Sessions",
    "--tag", "albumartist=Various Artists",
    "--tag", "tracknumber=3/12",
    "--tag", "discnumber=1/2",
    "--tag", "date=1999-05-03",
    "--tag", "genre=Ambient",
    "--tag", "musicbrainz_albumid=5a7a1bb8-1f0b-4b1a-8d0e-6c1b2a3f4e5d",
    "--tag", "musicbrainz_artistid=0e5c2a44-6b1d-4c4f-9f35-3c7b1e0b2a11",
    "--tag", "musicbrainz_albumartistid=89ad4ac3-39f7-470e-963a-56509c546377",
    "--tag", "musicbrainz_releasetrackid=2f8b4c6d-0a1e-4f3b-9c5d-7e6f8a9b0c1d",
    "--tag", "musicbrainz_trackid=b1a9c0e9-d987-4042-ae91-78d6a3267d69",
    "--tag", "musicbrainz_discid=6IuFjLA2PP1S6zAMGj1CsSp0E3M-",
};

const Fields kEveryInfo = {
    {"title", "Stille = Nacht"},
    {"artist", "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir"},
    {"album", "\xE6\x9D\xB1\xE4\xBA\xAC Sessions"},
    {"tracknumber", "3/12"},
    {"date", "1999-05-03"},
    {"genre", "Ambient"},
};

const Fields kEveryText = {
    {"TIT2", "Stille = Nacht"},
    {"TPE1", "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir"},
    {"TALB", "\xE6\x9D\xB1\xE4\xBA\xAC Sessions"},
    {"TPE2", "Various Artists"},
    {"TRCK", "3/12"},
    {"TPOS", "1/2"},
    {"TDRC", "1999-05-03"},
    {"TCON", "Ambient"},
};

const Fields kEveryUser = {
    {"MusicBrainz Album Id", "5a7a1bb8-1f0b-4b1a-8d0e-6c1b2a3f4e5d"},
    {"MusicBrainz Artist Id", "0e5c2a44-6b1d-4c4f-9f35-3c7b1e0b2a11"},
    {"MusicBrainz Album Artist Id", "89ad4ac3-39f7-470e-963a-56509c546377"},
    {"MusicBrainz Release Track Id", "2f8b4c6d-0a1e-4f3b-9c5d-7e6f8a9b0c1d"},
    {"MusicBrainz Disc Id", "6IuFjLA2PP1S6zAMGj1CsSp0E3M-"},
};

const Fields kEveryUfid = {{"http://musicbrainz.org", "b1a9c0e9-d987-4042-ae91-78d6a3267d69"}};

std::vector<std::string> grabArgs(const std::string& image, int track, const std::string& prefix,
                                  const std::vector<std::string>& rest) {
  std::vector<std::string> args = {imageDir() + image, "t", std::to_string(track), prefix};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// The grabbed WAV of the tones image's track 3 with every tag, made once:
// several tests read it.
const std::string& everyTagWav() {
  static const std::string path = [] {
    const std::string out = freshDir();
    const LeechRun run = runLeech(grabArgs("tones.cue", 3, out + "T", kEveryTag));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return out + "T_03.wav";
  }();
  return path;
}

TEST(TaggedGrab, InfoHoldsItsSixFields) {
  EXPECT_EQ(infoTags(everyTagWav()), kEveryInfo);
}

TEST(TaggedGrab, Id3ChunkHoldsEveryFieldInPicardsFrames) {
  const Id3Tags id3 = id3Tags(everyTagWav());
  ASSERT_TRUE(id3.present) << "no ID3 chunk TagLib can read";
  EXPECT_EQ(id3.majorVersion, 4);
  EXPECT_TRUE(id3.allUtf8);
  EXPECT_EQ(id3.text, kEveryText);
  EXPECT_EQ(id3.user, kEveryUser);
  EXPECT_EQ(id3.ufid, kEveryUfid);
  // The INFO chunk is still there for TagLib as for libsndfile.
  EXPECT_EQ(id3.infoTitle, "Stille = Nacht");
}

TEST(TaggedGrab, MutagenReadsTheSameId3Chunk) {
  std::string why;
  const std::optional<Fields> tags = mutagenTags(everyTagWav(), why);
  if (!tags) GTEST_SKIP() << why;
  Fields expected = {{"version", "2.4.0"}};
  for (const auto& [id, text] : kEveryText) expected[id] = text;
  for (const auto& [description, text] : kEveryUser) expected["TXXX:" + description] = text;
  for (const auto& [owner, id] : kEveryUfid) expected["UFID:" + owner] = id;
  EXPECT_EQ(*tags, expected);
}

TEST(TaggedGrab, AudioIsTheTrackSampleForSample) {
  EXPECT_TRUE(tonvik::test::readWavSamples(everyTagWav()) ==
              fixtures::trackSamples(fixtures::tonesImage(), 3));
}

// Where no tag gave title, artist or album, CD-Text does, the track's
// performer before the disc's; the track number is the track's unless
// given. A disc without CD-Text keeps only what was given.
struct FillCase {
  const char* name;
  const char* image;
  int track;
  std::vector<std::string> tags;
  Fields info;  // and the same in the ID3 frames
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class CdTextFill : public testing::TestWithParam<FillCase> {};

TEST_P(CdTextFill, FillsOnlyWhatNoTagGave) {
  const FillCase& c = GetParam();
  const std::string out = freshDir();
  const LeechRun run = runLeech(grabArgs(c.image, c.track, out + "T", c.tags));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string wav = out + "T_0" + std::to_string(c.track) + ".wav";
  EXPECT_EQ(infoTags(wav), c.info);
  const std::pair<const char*, const char*> frames[] = {
      {"title", "TIT2"}, {"artist", "TPE1"}, {"album", "TALB"},
      {"tracknumber", "TRCK"}, {"date", "TDRC"}, {"genre", "TCON"}};
  Fields expected;
  for (const auto& [field, frame] : frames)
    if (c.info.count(field)) expected[frame] = c.info.at(field);
  EXPECT_EQ(id3Tags(wav).text, expected);
}

const FillCase kFillCases[] = {
    {"TitleGivenArtistAndAlbumFromCdText", "tones.cue", 2, {"--tag", "title=Given Title"},
     {{"title", "Given Title"}, {"artist", "Guest Singer"}, {"album", "Fixture Album"}, {"tracknumber", "2"}}},
    {"ArtistAndAlbumGivenTitleFromCdText", "tones.cue", 1,
     {"--tag", "artist=Given Artist", "--tag", "album=Given Album", "--tag", "tracknumber=1/3"},
     {{"title", "Low Tone"}, {"artist", "Given Artist"}, {"album", "Given Album"}, {"tracknumber", "1/3"}}},
    {"EmptyValueIsNoneSoCdTextFills", "tones.cue", 1, {"--tag", "title=", "--tag", "genre=Test"},
     {{"title", "Low Tone"}, {"artist", "Tonvik Test Band"}, {"album", "Fixture Album"},
      {"tracknumber", "1"}, {"genre", "Test"}}},
    {"NoCdTextOnlyTheGivenAndTheTrackNumber", "mixed.cue", 2, {"--tag", "date=2001"},
     {{"date", "2001"}, {"tracknumber", "2"}}},
    {"NoCdTextNoTagsNoTags", "mixed.cue", 1, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CdTextFill, testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TaggedGrab, NoTagsMeansNoId3Chunk) {
  const std::string out = freshDir();
  ASSERT_EQ(runLeech(grabArgs("mixed.cue", 1, out + "T", {})).exitCode, 0);
  EXPECT_FALSE(id3Tags(out + "T_01.wav").present);
}

// Tonvik's option string is one argument; tags may come before, between
// and after its parts, and a key given twice keeps its last value.
TEST(TaggedGrab, TagsGoAnywhereAmongTheOptions) {
  const std::string out = freshDir();
  const LeechRun run = runLeech(grabArgs(
      "tones.cue", 2, out + "T",
      {"--tag", "title=First", " -a -d1 -b27", "--tag", "genre=Rock  and  Roll", "-r5",
       "--tag", "title=Second", " -s5 -m3 -j9 -w64"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Fields info = infoTags(out + "T_02.wav");
  EXPECT_EQ(info.at("title"), "Second");
  EXPECT_EQ(info.at("genre"), "Rock  and  Roll");
  EXPECT_EQ(id3Tags(out + "T_02.wav").text.at("TIT2"), "Second");
  EXPECT_TRUE(tonvik::test::readWavSamples(out + "T_02.wav") ==
              fixtures::trackSamples(fixtures::tonesImage(), 2));
}

// A value may be any bytes: INFO keeps them, the ID3 frames are UTF-8 and
// show each byte outside well-formed UTF-8 as U+FFFD.
TEST(TaggedGrab, BrokenUtf8IsKeptInInfoAndReplacedInId3) {
  const std::string title = "Bad \xFF\xC3 byte \xC3\xA9t\xC3\xA9 \x1B[2J";
  const std::string out = freshDir();
  const LeechRun run = runLeech(grabArgs("mixed.cue", 1, out + "T", {"--tag", "title=" + title}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(infoTags(out + "T_01.wav").at("title"), title);
  EXPECT_EQ(id3Tags(out + "T_01.wav").text.at("TIT2"),
            "Bad " + kFffd + kFffd + " byte \xC3\xA9t\xC3\xA9 \x1B[2J");
}

TEST(TaggedGrab, RawOutputTakesTagsButCarriesNone) {
  const std::string out = freshDir();
  const LeechRun run = runLeech(grabArgs("tones.cue", 2, out + "T", {"-Fraw", "--tag", "title=Nowhere"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(readBytes(out + "T_02.raw") == littleEndianBytes(fixtures::trackSamples(fixtures::tonesImage(), 2)))
      << "the raw file is not the track's PCM alone";
}

// The tag goes last, after the audio and the header libsndfile rewrites on
// closing: a file-size limit right where the chunk starts, or inside it,
// fails the grab there, with the part file removed.
TEST(TaggedGrab, Id3ChunkThatCannotBeWrittenFailsTheGrab) {
  const std::string whole = readBytes(everyTagWav());
  const size_t chunk = whole.rfind("ID3 ");
  ASSERT_NE(chunk, std::string::npos);
  for (const long room : {static_cast<long>(chunk), static_cast<long>(chunk) + 100}) {
    SCOPED_TRACE("room " + std::to_string(room) + " of " + std::to_string(whole.size()));
    const std::string out = freshDir();
    const WriteFaultRun run = runLeechWithWriteFault(grabArgs("tones.cue", 3, out + "T", kEveryTag), out,
                                                     WriteFault::FileSizeLimit, room);
    ASSERT_TRUE(run.skipped.empty()) << run.skipped;
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ASSERT_EQ(lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err, "leech: track 3: cannot write " + out + "T_03.wav.part: File too large\n");
    EXPECT_TRUE(run.left.empty()) << "left behind: " << testing::PrintToString(run.left);
  }
}

}  // namespace
}  // namespace leechtest
