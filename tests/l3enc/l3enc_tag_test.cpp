// l3enc's ID3v2.4 tag, read back with mutagen (another library than the
// TagLib that writes it): the WAV's INFO fields, the frames of its ID3
// chunk as the grabber writes them with TagLib, and the --picture, good or
// not; and the MP3 around the tag still decodes, its info frame first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "tests/l3enc/id3_readback.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/l3enc/tiny_pictures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

constexpr double kSeconds = 0.5;
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kUtf8 = 3;

const std::string kAlbumId = "9e8a2f9c-5c2b-4a6a-9d1e-3b6f0c8e2a11";
const std::string kDiscId = "6IuFjLA2PP1S6zAMGj1CsSp0E3M-";
const std::string kRecordingId = "1f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b";

std::string bytesOf(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What every tagged MP3 here must be besides its tag: an ID3v2.4 tag read
// by another library, all its text in UTF-8, and playable audio of the
// input's length with the LAME info frame right after the tag.
void expectSoundMp3(const std::string& mp3, const Id3Readback& tag) {
  ASSERT_TRUE(tag.read) << "mutagen could not read " << mp3;
  ASSERT_TRUE(tag.hasTag);
  EXPECT_EQ(tag.major, 4);
  for (const Id3Frame& frame : tag.frames) {
    if (!frame.text.empty()) {
      EXPECT_EQ(frame.encoding, kUtf8) << frame.id << " " << frame.desc;
    }
  }
  const Mp3Contents audio = probeMp3(mp3);
  ASSERT_TRUE(audio.valid);
  EXPECT_LE(std::llabs(audio.framesPerChannel() - static_cast<long long>(kSeconds * 44100)), 1152);
  EXPECT_TRUE(infoFrameAfterTag(mp3)) << "no LAME info frame right after the tag";
}

RunResult encode(const std::string& dir, const std::string& input, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {dir + input, dir + "out.mp3", "-br", "128000"};
  args.insert(args.end(), more.begin(), more.end());
  return runL3enc(args, dir);
}

// INFO fields become ID3v2.4 frames in UTF-8, whatever the INFO encoding.
TEST(L3encTags, InfoFieldsBecomeUtf8FramesOfAnId3v24Tag) {
  TempDir dir;
  const std::string title = "Ærø — 東京の夜 🎵";
  writeWav(dir.path() + "in.wav", tone(44100, 2, kSeconds), 2, 44100, kWav16,
           {{SF_STR_TITLE, title},
            {SF_STR_ARTIST, "Sigur Rós"},
            {SF_STR_ALBUM, "Ágætis byrjun"},
            {SF_STR_TRACKNUMBER, "7"},
            {SF_STR_DATE, "1999-06-12"},
            {SF_STR_GENRE, "Post-Rock"},
            {SF_STR_COMMENT, "grabbed from CD-Text"}});
  const RunResult run = encode(dir.path(), "in.wav", {"-wav"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;

  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  const std::map<std::string, std::string> expected = {
      {"TIT2", title}, {"TPE1", "Sigur Rós"}, {"TALB", "Ágætis byrjun"}, {"TRCK", "7"},
      {"TDRC", "1999-06-12"}, {"TCON", "Post-Rock"},
  };
  for (const auto& [id, text] : expected) EXPECT_EQ(tag.text(id), text) << id;
  ASSERT_EQ(tag.count("COMM"), 1);
  const Id3Frame& comment = *std::find_if(tag.frames.begin(), tag.frames.end(), [](auto& f) { return f.id == "COMM"; });
  EXPECT_EQ(comment.text, std::vector<std::string>{"grabbed from CD-Text"});
  EXPECT_EQ(tag.frames.size(), expected.size() + 1) << "no frame beyond the INFO fields";
  // A v2.3 year frame would mean the old tag writer is still at work.
  EXPECT_EQ(tag.count("TYER"), 0);
}

TEST(L3encTags, Latin1InfoTextIsReadAsSuch) {
  TempDir dir;
  writeWav(dir.path() + "in.wav", tone(44100, 2, kSeconds), 2, 44100, kWav16,
           {{SF_STR_TITLE, "Caf\xE9 \x93noir\x94"}});
  ASSERT_EQ(encode(dir.path(), "in.wav").exitCode, 0);
  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  EXPECT_EQ(tag.text("TIT2"), "Café “noir”");
}

struct DateCase {
  const char* name;
  const char* info;
  const char* tdrc;  // "" when the date stays out, with a note
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateTest : public ::testing::TestWithParam<DateCase> {};

// TDRC holds a whole ID3v2.4 time stamp; other dates give their year.
TEST_P(DateTest, InfoDateBecomesTdrc) {
  const DateCase& c = GetParam();
  TempDir dir;
  writeWav(dir.path() + "in.wav", tone(44100, 2, kSeconds), 2, 44100, kWav16,
           {{SF_STR_TITLE, "Dated"}, {SF_STR_DATE, c.info}});
  const RunResult run = encode(dir.path(), "in.wav");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  // mutagen shows the time stamp's "T" as a space; the file holds the "T".
  std::string shown = c.tdrc;
  std::replace(shown.begin(), shown.end(), 'T', ' ');
  EXPECT_EQ(tag.text("TDRC"), shown);
  if (!shown.empty()) {
    EXPECT_NE(ReadFile(dir.path() + "out.mp3").find(c.tdrc), std::string::npos);
  }
  const bool noted = run.out.find(std::string("note: the date \"") + c.info + "\" has no year") != std::string::npos;
  EXPECT_EQ(noted, std::string(c.tdrc).empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(L3enc, DateTest,
                         ::testing::Values(DateCase{"Year", "1999", "1999"},
                                           DateCase{"YearMonth", "1999-05", "1999-05"},
                                           DateCase{"FullDate", "1999-05-03", "1999-05-03"},
                                           DateCase{"DateAndTime", "1999-05-03T21:30:05", "1999-05-03T21:30:05"},
                                           DateCase{"NoSuchMonth", "1999-13-03", "1999"},
                                           DateCase{"YearAndWords", "1999 (remastered 2009)", "1999"},
                                           DateCase{"NoYearInFront", "May 1999", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChunkCase {
  const char* name;
  const char* chunkId;  // as the WAV names the chunk
  TagLib::ID3v2::Version version;
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

// The frames the grabber puts in a WAV's ID3 chunk (Picard's names),
// written as it writes them, with TagLib; the INFO chunk beside it gives a
// title and a date that the chunk's frames must win over.
void writeTaggedWav(const std::string& path, const ChunkCase& c) {
  writeWav(path, tone(44100, 2, kSeconds), 2, 44100, kWav16,
           {{SF_STR_TITLE, "INFO title"},
            {SF_STR_ARTIST, "INFO Artist"},
            {SF_STR_ALBUM, "INFO Album"},
            {SF_STR_DATE, "1999"},
            {SF_STR_GENRE, "Ambient"},
            {SF_STR_COMMENT, "from INFO"}});
  {
    TagLib::RIFF::WAV::File wav(path.c_str(), false);
    ASSERT_TRUE(wav.isValid());
    TagLib::ID3v2::Tag& tag = *wav.ID3v2Tag();
    const auto text = [&](const char* id, const std::string& value) {
      auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
      frame->setText(TagLib::String(value, TagLib::String::UTF8));
      tag.addFrame(frame);
    };
    const auto user = [&](const std::string& description, const std::string& value) {
      tag.addFrame(new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String(description, TagLib::String::UTF8),
                                                                   TagLib::String(value, TagLib::String::UTF8),
                                                                   TagLib::String::UTF8));
    };
    text("TIT2", "Chunk title: 夜の東京");
    text("TPE2", "Álbum Ärtist");
    text("TRCK", "3/12");
    text("TPOS", "1/2");
    text("TDRC", "2001-02-03");
    user("MusicBrainz Album Id", kAlbumId);
    user("MusicBrainz Disc Id", kDiscId);
    tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame(
        "http://musicbrainz.org", TagLib::ByteVector(kRecordingId.data(), static_cast<unsigned>(kRecordingId.size()))));
    ASSERT_TRUE(wav.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, c.version));
  }
  std::string bytes = ReadFile(path);
  const size_t chunk = bytes.find("ID3 ");
  ASSERT_NE(chunk, std::string::npos) << "TagLib wrote no ID3 chunk";
  ASSERT_NE(bytes.find("LIST"), std::string::npos) << "TagLib dropped the INFO chunk";
  bytes.replace(chunk, 4, c.chunkId);
  WriteFile(path, bytes);
}

class Id3ChunkTest : public ::testing::TestWithParam<ChunkCase> {};

// Every frame of the chunk goes into the MP3; INFO fills only the frames
// still missing.
TEST_P(Id3ChunkTest, EveryFrameOfTheChunkAndInfoForTheRest) {
  const ChunkCase& c = GetParam();
  TempDir dir;
  writeTaggedWav(dir.path() + "in.wav", c);
  const RunResult run = encode(dir.path(), "in.wav", {"-wav"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);

  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  const std::map<std::string, std::string> expected = {
      {"TIT2", "Chunk title: 夜の東京"}, {"TPE2", "Álbum Ärtist"}, {"TRCK", "3/12"}, {"TPOS", "1/2"},
      {"TDRC", "2001-02-03"}, {"TPE1", "INFO Artist"}, {"TALB", "INFO Album"}, {"TCON", "Ambient"},
  };
  for (const auto& [id, text] : expected) {
    EXPECT_EQ(tag.count(id), 1) << id;
    EXPECT_EQ(tag.text(id), text) << id;
  }
  EXPECT_EQ(tag.text("TXXX", "MusicBrainz Album Id"), kAlbumId);
  EXPECT_EQ(tag.text("TXXX", "MusicBrainz Disc Id"), kDiscId);
  const Id3Frame* ufid = tag.find("UFID");
  ASSERT_NE(ufid, nullptr);
  EXPECT_EQ(ufid->owner, "http://musicbrainz.org");
  EXPECT_EQ(ufid->data, kRecordingId);
  ASSERT_EQ(tag.count("COMM"), 1);
  EXPECT_EQ(tag.count("TYER"), 0);
  // 8 text frames, 2 TXXX, UFID and COMM: nothing twice, nothing lost.
  EXPECT_EQ(tag.frames.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(L3enc, Id3ChunkTest,
                         ::testing::Values(ChunkCase{"UpperCaseChunk", "ID3 ", TagLib::ID3v2::v4},
                                           ChunkCase{"LowerCaseChunk", "id3 ", TagLib::ID3v2::v4},
                                           // v2.3 has no UTF-8: TagLib writes UTF-16 there.
                                           ChunkCase{"Id3v23InTheChunk", "ID3 ", TagLib::ID3v2::v3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PictureCase {
  const char* name;
  const std::vector<unsigned char>* bytes;
  const char* mime;
  bool rawInput;  // raw PCM has no tags: the picture is the whole tag
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, BecomesTheFrontCover) {
  const PictureCase& c = GetParam();
  TempDir dir;
  const std::string input = c.rawInput ? "in.pcm" : "in.wav";
  if (c.rawInput) {
    writeRaw(dir.path() + input, tone(44100, 2, kSeconds));
  } else {
    writeWav(dir.path() + input, tone(44100, 2, kSeconds), 2, 44100, kWav16, {{SF_STR_TITLE, "Covered"}});
  }
  // Named without an extension: the bytes tell the kind.
  WriteFile(dir.path() + "cover", bytesOf(*c.bytes));
  // The switch may come anywhere among the others.
  const RunResult run = runL3enc(
      {"--picture", dir.path() + "cover", dir.path() + input, "-br", "128000", dir.path() + "out.mp3"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;

  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  ASSERT_EQ(tag.count("APIC"), 1);
  const Id3Frame& picture = *tag.find("APIC");
  EXPECT_EQ(picture.type, 3) << "not the front cover";
  EXPECT_EQ(picture.mime, c.mime);
  EXPECT_EQ(picture.data, bytesOf(*c.bytes));
  EXPECT_EQ(tag.text("TIT2"), c.rawInput ? "" : "Covered");
}

INSTANTIATE_TEST_SUITE_P(L3enc, PictureTest,
                         ::testing::Values(PictureCase{"Jpeg", &kTinyJpeg, "image/jpeg", false},
                                           PictureCase{"Png", &kTinyPng, "image/png", false},
                                           PictureCase{"JpegOnRawInput", &kTinyJpeg, "image/jpeg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadPictureCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* why;  // in the note
};

void PrintTo(const BadPictureCase& c, std::ostream* os) { *os << c.name; }

const BadPictureCase kBadPictures[] = {
    {"Missing", [](auto&) {}, "cannot be read (No such file or directory)"},
    {"Directory", [](auto& path) { std::filesystem::create_directory(path); }, "is a directory, not a file"},
    // Opened as it is, a FIFO without a writer would hang the run.
    {"NamedPipe", [](auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is a named pipe, not a file"},
    {"NotAnImage", [](auto& path) { WriteFile(path, "GIF89a, or a text file called cover.jpg\n"); },
     "is neither a JPEG nor a PNG image"},
    {"Empty", [](auto& path) { WriteFile(path, ""); }, "is neither a JPEG nor a PNG image"},
    {"Over16MB", [](auto& path) {
       std::string bytes = bytesOf(kTinyJpeg);
       bytes.resize(std::size_t{17} << 20, '\0');
       WriteFile(path, bytes);
     }, "is larger than 16 MB"},
};

class BadPictureTest : public ::testing::TestWithParam<BadPictureCase> {};

// A picture that cannot be used is a note, never a failed job: the MP3 is
// made with the rest of its tag.
TEST_P(BadPictureTest, GivesOneNoteAndAnMp3WithoutIt) {
  const BadPictureCase& c = GetParam();
  TempDir dir;
  writeWav(dir.path() + "in.wav", tone(44100, 2, kSeconds), 2, 44100, kWav16, {{SF_STR_TITLE, "Uncovered"}});
  c.make(dir.path() + "cover.jpg");
  const RunResult run = encode(dir.path(), "in.wav", {"--picture", dir.path() + "cover.jpg"});
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  const std::string note = "note: the picture " + dir.path() + "cover.jpg " + c.why + ", so the MP3 has none\n";
  EXPECT_NE(run.out.find(note), std::string::npos) << run.out;
  size_t notes = 0;
  for (size_t at = run.out.find("note:"); at != std::string::npos; at = run.out.find("note:", at + 1)) ++notes;
  EXPECT_EQ(notes, 1u) << run.out;

  const Id3Readback tag = readId3(dir.path() + "out.mp3", dir.path());
  expectSoundMp3(dir.path() + "out.mp3", tag);
  EXPECT_EQ(tag.count("APIC"), 0);
  EXPECT_EQ(tag.text("TIT2"), "Uncovered");
}

INSTANTIATE_TEST_SUITE_P(L3enc, BadPictureTest, ::testing::ValuesIn(kBadPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik::test
