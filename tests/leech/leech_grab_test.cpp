// Grabs with the built leech, compared sample by sample with the PCM the
// image generator wrote: WAV (read back with libsndfile, INFO tags too) and
// raw, from BIN/CUE and TOC, from another working directory, and a stop by
// SIGTERM halfway through.
#include "leech_run.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace leechtest {
namespace {

// Tonvik's option string with its default settings, as one argument.
const char* kTonvikOptions = " -a -d1 -b27 -r5 -s5 -m3 -j9 -w64";

struct WavContent {
  SF_INFO info{};
  std::vector<int16_t> samples;
  std::string title, artist, album, trackNumber;
};

WavContent readWav(const std::string& path) {
  WavContent wav;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
  if (!file) return wav;
  wav.samples.resize(static_cast<size_t>(wav.info.frames * wav.info.channels));
  sf_readf_short(file, wav.samples.data(), wav.info.frames);
  auto text = [file](int kind) {
    const char* value = sf_get_string(file, kind);
    return std::string(value ? value : "");
  };
  wav.title = text(SF_STR_TITLE);
  wav.artist = text(SF_STR_ARTIST);
  wav.album = text(SF_STR_ALBUM);
  wav.trackNumber = text(SF_STR_TRACKNUMBER);
  sf_close(file);
  return wav;
}

// The first differing sample, so a failure says where and not only that.
::testing::AssertionResult samePcm(const std::vector<int16_t>& expected,
                                   const std::vector<int16_t>& actual) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << actual.size() << " samples, expected " << expected.size();
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != actual[i])
      return ::testing::AssertionFailure() << "sample " << i << " (" << (i % 2 ? "right" : "left")
                                           << ") is " << actual[i] << ", expected " << expected[i];
  return ::testing::AssertionSuccess();
}

struct GrabCase {
  const char* file;
  fixtures::ImageSpec (*image)();
  int track;
  const char* expectedName;
};

void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.file << " track " << c.track; }

class WavGrab : public testing::TestWithParam<GrabCase> {};

TEST_P(WavGrab, IsBitExactUnderItsTrackName) {
  const GrabCase& c = GetParam();
  const std::string out = freshDir();
  const LeechRun run =
      runLeech({imageDir() + c.file, "t", std::to_string(c.track), out + "Track", kTonvikOptions});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(fileExists(out + c.expectedName)) << run.out;
  EXPECT_FALSE(fileExists(out + c.expectedName + ".part"));

  const WavContent wav = readWav(out + c.expectedName);
  EXPECT_EQ(wav.info.samplerate, 44100);
  EXPECT_EQ(wav.info.channels, 2);
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_TRUE(samePcm(fixtures::trackSamples(c.image(), c.track), wav.samples));
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, WavGrab,
    testing::Values(GrabCase{"tones.cue", fixtures::tonesImage, 1, "Track_01.wav"},
                    GrabCase{"tones.cue", fixtures::tonesImage, 2, "Track_02.wav"},
                    GrabCase{"tones.cue", fixtures::tonesImage, 3, "Track_03.wav"},
                    GrabCase{"tones.toc", fixtures::tonesImage, 1, "Track_01.wav"},
                    GrabCase{"tones.toc", fixtures::tonesImage, 2, "Track_02.wav"},
                    GrabCase{"tones.toc", fixtures::tonesImage, 3, "Track_03.wav"},
                    GrabCase{"mixed.cue", fixtures::mixedImage, 2, "Track_02.wav"},
                    GrabCase{"eleven.cue", fixtures::elevenImage, 9, "Track_09.wav"},
                    GrabCase{"eleven.cue", fixtures::elevenImage, 10, "Track_10.wav"},
                    GrabCase{"eleven.cue", fixtures::elevenImage, 11, "Track_11.wav"}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) if (c == '.') c = '_';
      return name + "_track" + std::to_string(info.param.track);
    });

TEST(RawGrab, IsHeaderlessLittleEndianPcmBitExact) {
  for (const GrabCase& c : {GrabCase{"tones.cue", fixtures::tonesImage, 2, "Track_02.raw"},
                            GrabCase{"eleven.cue", fixtures::elevenImage, 10, "Track_10.raw"}}) {
    const std::string out = freshDir();
    const LeechRun run = runLeech(
        {imageDir() + c.file, "t", std::to_string(c.track), out + "Track", " -Fraw" + std::string(kTonvikOptions)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fileExists(out + "Track_" + (c.track < 10 ? "0" : "") + std::to_string(c.track) + ".wav"));
    EXPECT_TRUE(readBytes(out + c.expectedName) ==
                littleEndianBytes(fixtures::trackSamples(c.image(), c.track)))
        << c.expectedName << " differs from the generator's PCM";
  }
}

TEST(WavTags, CarryCdTextTitleArtistAlbumAndTrackNumber) {
  struct Case {
    const char* file;
    int track;
    const char *title, *artist, *album, *number;
  };
  const Case cases[] = {
      {"tones.cue", 1, "Low Tone", "Tonvik Test Band", "Fixture Album", "1"},  // disc performer
      {"tones.cue", 2, "Middle Tone", "Guest Singer", "Fixture Album", "2"},   // track's own
      {"eleven.cue", 10, "Second 10", "", "Eleven Seconds", "10"},
      {"mixed.cue", 1, "", "", "", ""},  // no CD-Text, no tags
  };
  for (const Case& c : cases) {
    const std::string out = freshDir();
    const LeechRun run = runLeech({imageDir() + c.file, "t", std::to_string(c.track), out + "T"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WavContent wav = readWav(out + "T_" + (c.track < 10 ? "0" : "") + std::to_string(c.track) + ".wav");
    EXPECT_EQ(wav.title, c.title) << c.file << " " << c.track;
    EXPECT_EQ(wav.artist, c.artist) << c.file << " " << c.track;
    EXPECT_EQ(wav.album, c.album) << c.file << " " << c.track;
    EXPECT_EQ(wav.trackNumber, c.number) << c.file << " " << c.track;
  }
}

// The minute of the stop image spans several of paranoia's 1200-sector
// passes, so every option set must carry verification across pass
// boundaries; with -a any stretch paranoia gave up on would fail the grab.
// -b and -w together decide the size of a low-level read, which leech
// prints; a wrong mapping shows there even where the audio stays right.
struct OptionCase {
  const char* name;
  const char* options;
  int sectorsPerRead;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.options; }

class OptionGrab : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionGrab, IsBitExactAndReadsAsManySectorsAsAsked) {
  const OptionCase& c = GetParam();
  const std::string out = freshDir();
  const LeechRun run = runLeech({imageDir() + "stop.cue", "t", "1", out + "Opt", c.options});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Reading " + std::to_string(c.sectorsPerRead) + " sectors at a time"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(samePcm(fixtures::trackSamples(fixtures::stopImage(), 1),
                      readWav(out + "Opt_01.wav").samples));
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionGrab,
    testing::Values(
        // -b27 is above the image's safe 25; 64 kB would hold 27.
        OptionCase{"TonvikDefaults", kTonvikOptions, 25},
        OptionCase{"BufferCapsSectorsPerRead", " -a -b27 -w32", 13},  // 32768 / 2352
        OptionCase{"SmallestBuffer", " -a -w5", 2},
        OptionCase{"TwoSectorReads", " -a -b2 -w64", 2},
        OptionCase{"OverrideTakesLargeReads", " -a -o -b100 -w65536", 100},
        OptionCase{"BufferCapsOverride", " -a -o -b100 -w64", 27},
        OptionCase{"SmallestOverlap", " -a -s1", 25},
        OptionCase{"LargestOverlap", " -a -s32", 25},
        OptionCase{"OverlapAboveLibraryMaximum", " -a -s100", 25},
        OptionCase{"NoRetries", " -a -r0 -j0", 25}),
    [](const auto& info) { return std::string(info.param.name); });

// libcdio opens a .toc's FILE against the current directory; leech enters
// the image's directory, and the relative prefix must still mean the
// caller's directory.
TEST(TocGrab, WorksFromAnotherDirectoryWithARelativePrefix) {
  const std::string caller = freshDir();
  std::filesystem::create_directories(caller + "sub");
  const LeechRun run = runLeech({imageDir() + "tones.toc", "t", "3", "sub/Rel", "-b27", "-w64"}, caller);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fileExists(imageDir() + "sub/Rel_03.wav"));
  EXPECT_TRUE(samePcm(fixtures::trackSamples(fixtures::tonesImage(), 3),
                      readWav(caller + "sub/Rel_03.wav").samples));
}

// Tonvik stops a grab with SIGTERM. The grab of a minute of audio is quick
// on an image, so a stop can come too late; that try proves nothing and is
// repeated, but no try may leave the part file.
TEST(StopSignal, SigtermMidGrabLeavesNoPartFile) {
  bool stoppedMidGrab = false;
  for (int attempt = 0; attempt < 20 && !stoppedMidGrab; ++attempt) {
    const std::string out = freshDir();
    const std::string part = out + "Stop_01.wav.part";
    const StartedLeech started =
        startLeech({imageDir() + "stop.cue", "t", "1", out + "Stop", kTonvikOptions}, out);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fileExists(part) && !fileExists(out + "Stop_01.wav") &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(started.pid, SIGTERM);
    const LeechRun run = finishLeech(started);
    EXPECT_FALSE(fileExists(part)) << "attempt " << attempt;
    if (fileExists(out + "Stop_01.wav")) continue;  // the track was complete first
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
    stoppedMidGrab = true;
  }
  EXPECT_TRUE(stoppedMidGrab) << "every grab finished before SIGTERM reached it";
}

}  // namespace
}  // namespace leechtest
