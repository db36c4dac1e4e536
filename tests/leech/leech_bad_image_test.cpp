// Disc images that libcdio 2.1 cannot read safely or would misread: cue
// sheets whose track numbers run outside its track table, tables of contents
// that reach past the end of their image, audio files that are pipes,
// devices or WAVE files. Each is refused in one line on standard error, with
// no track file left, and the run ends (a track past 2 GiB used to keep
// paranoia retrying for ever).
#include "leech_run.h"

#include "../wait_until.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/l3enc/sound_fixtures.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace leechtest {
namespace fs = std::filesystem;
namespace {

// The tones image's audio (3 tracks, 675 sectors) as a WAV file.
void writeTonesWav(const std::string& path) {
  const fixtures::ImageSpec image = fixtures::tonesImage();
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  for (int track = 1; track <= static_cast<int>(image.tracks.size()); ++track) {
    const std::vector<int16_t> samples = fixtures::trackSamples(image, track);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  }
  sf_close(file);
}

// The same audio as raw big-endian samples, what a cue calls MOTOROLA.
void writeTonesBigEndian(const std::string& path) {
  const fixtures::ImageSpec image = fixtures::tonesImage();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int track = 1; track <= static_cast<int>(image.tracks.size()); ++track)
    for (int16_t sample : fixtures::trackSamples(image, track)) {
      const auto value = static_cast<uint16_t>(sample);
      out.put(static_cast<char>(value >> 8)).put(static_cast<char>(value & 0xff));
    }
}

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string cueOfTracks(int first, int count) {
  std::string cue = "FILE \"disc.bin\" BINARY\n";
  for (int i = 0; i < count; ++i) {
    char lines[96];
    std::snprintf(lines, sizeof lines, "  TRACK %02d AUDIO\n    INDEX 01 00:%02d:%02d\n", first + i,
                  i / 75, i % 75);
    cue += lines;
  }
  return cue;
}

std::string tocOfTracks(int count) {
  std::string toc = "CD_DA\n";
  for (int i = 0; i < count; ++i) {
    char lines[96];
    std::snprintf(lines, sizeof lines, "\nTRACK AUDIO\nFILE \"tones.bin\" 00:%02d:%02d 00:00:01\n",
                  i / 75, i % 75);
    toc += lines;
  }
  return toc;
}

// Each case writes its image into dir, where tones.bin (675 sectors of the
// tones image) already lies; "disc.cue" or "disc.toc" is then asked for.
struct BadImage {
  const char* name;
  const char* image;  // the file handed to leech
  std::function<void(const std::string& dir)> write;
  int track;           // grabbed into the output directory
  const char* expected;
};

void PrintTo(const BadImage& c, std::ostream* os) { *os << c.name; }

void copyTones(const std::string& dir, const std::string& name) {
  fs::copy_file(dir + "tones.bin", dir + name, fs::copy_options::overwrite_existing);
}

const BadImage kCases[] = {
    {"LoneTrack99", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       write(dir + "disc.cue", cueOfTracks(99, 1));
     },
     99, "its first track is number 99 of only 1 track"},
    {"FirstTrackAboveTrackCount", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       write(dir + "disc.cue", cueOfTracks(66, 2));
     },
     66, "its first track is number 66 of only 2 tracks"},
    {"HundredTracks", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       write(dir + "disc.cue", cueOfTracks(1, 100));
     },
     1, "has 100 tracks; a CD holds at most 99"},
    {"NoTrack", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       write(dir + "disc.cue", "FILE \"disc.bin\" BINARY\n");
     },
     1, "the cue sheet has no TRACK"},
    {"TocOfHundredTracks", "disc.toc",
     [](const std::string& dir) { write(dir + "disc.toc", tocOfTracks(100)); },
     1, "has 100 tracks; a CD holds at most 99"},
    // Its length overflows libcdio's check against the file's size.
    {"TocTrackPast2GiB", "disc.toc",
     [](const std::string& dir) {
       write(dir + "disc.toc",
             "CD_DA\nTRACK AUDIO\nFILE \"tones.bin\" 00:00:00 00:03:00\n"
             "TRACK AUDIO\nFILE \"tones.bin\" 00:03:00 300:00:00\n");
     },
     2, "the image is shorter than its table of contents: track 2 ends at sector 1350224"},
    {"TocTrackStartingPast2GiB", "disc.toc",
     [](const std::string& dir) {
       write(dir + "disc.toc",
             "CD_DA\nTRACK AUDIO\nFILE \"tones.bin\" 00:00:00 00:03:00\n"
             "TRACK AUDIO\nFILE \"tones.bin\" 300:00:00 00:02:00\n");
     },
     1, "the image is shorter than its table of contents: track 1 ends at sector 1349999"},
    // Without a mode the track's sector size stays 0, and libcdio divides
    // the length of a FILE that gives none by it.
    {"TocTrackWithoutMode", "disc.toc",
     [](const std::string& dir) {
       write(dir + "disc.toc",
             "CD_DA\nTRACK AUDIO\nFILE \"tones.bin\" 00:00:00 00:03:00\n"
             "TRACK // the mode left out\nFILE \"tones.bin\" 00:03:00\n");
     },
     1, "its TRACK line for track 2 names no mode (AUDIO, MODE1, ...)"},
    // libcdio cuts a line at "//" wherever it stands, a word's end too.
    {"TocTrackModeBehindACommentGluedToIt", "disc.toc",
     [](const std::string& dir) { write(dir + "disc.toc", "CD_DA\nTRACK// AUDIO\nFILE \"tones.bin\" 00:00:00\n"); },
     1, "its TRACK line for track 1 names no mode (AUDIO, MODE1, ...)"},
    // libcdio's line ends at the NUL, before the mode.
    {"TocTrackModeAfterANulByte", "disc.toc",
     [](const std::string& dir) {
       write(dir + "disc.toc", std::string("CD_DA\nTRACK ") + '\0' + " AUDIO\nFILE \"tones.bin\" 00:00:00\n");
     },
     1, "its TRACK line for track 1 names no mode (AUDIO, MODE1, ...)"},
    // libcdio checks the length only, not where the track starts.
    {"TocTrackPartlyPastTheEnd", "disc.toc",
     [](const std::string& dir) {
       write(dir + "disc.toc",
             "CD_DA\nTRACK AUDIO\nFILE \"tones.bin\" 00:00:00 00:05:00\n"
             "TRACK AUDIO\nFILE \"tones.bin\" 00:05:00 00:05:00\n");
     },
     2, "shorter than its table of contents: track 2 ends at sector 749, but tones.bin holds 675"},
    {"CueTrackStartingPastTheEnd", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       write(dir + "disc.cue",
             "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
             "  TRACK 02 AUDIO\n    INDEX 01 00:30:00\n");
     },
     1, "shorter than its table of contents: track 1 ends at sector 2249, but disc.bin holds 675"},
    {"OneByteBin", "disc.cue",
     [](const std::string& dir) {
       write(dir + "disc.bin", "x");
       write(dir + "disc.cue", cueOfTracks(1, 1));
     },
     1, "shorter than its table of contents: track 1 starts at sector 0, but disc.bin holds 0 sectors"},
    {"BinIsAPipe", "disc.cue",
     [](const std::string& dir) {
       ASSERT_EQ(mkfifo((dir + "disc.bin").c_str(), 0600), 0);
       write(dir + "disc.cue", cueOfTracks(1, 1));
     },
     1, "its audio file \"disc.bin\" is a named pipe (FIFO), not a regular file"},
    {"BinIsADevice", "disc.cue",
     [](const std::string& dir) {
       fs::create_symlink("/dev/zero", dir + "disc.bin");
       write(dir + "disc.cue", cueOfTracks(1, 1));
     },
     1, "its audio file \"disc.bin\" is a device, not a regular file"},
    {"TocFileIsAPipe", "disc.toc",
     [](const std::string& dir) {
       ASSERT_EQ(mkfifo((dir + "audio.bin").c_str(), 0600), 0);
       write(dir + "disc.toc", "CD_DA\nTRACK AUDIO\nFILE \"audio.bin\" 00:00:00 00:02:00\n");
     },
     1, "its audio file \"audio.bin\" is a named pipe (FIFO), not a regular file"},
    {"CdTextFileIsAPipe", "disc.cue",
     [](const std::string& dir) {
       copyTones(dir, "disc.bin");
       ASSERT_EQ(mkfifo((dir + "text.cdt").c_str(), 0600), 0);
       write(dir + "disc.cue", "CDTEXTFILE \"text.cdt\"\n" + cueOfTracks(1, 1));
     },
     1, "its CD-Text file \"text.cdt\" is a named pipe (FIFO)"},
    {"WaveFile", "disc.cue",
     [](const std::string& dir) {
       writeTonesWav(dir + "album.wav");
       write(dir + "disc.cue", "FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     1, "\"album.wav\" is WAVE, but libcdio reads only raw little-endian samples from disc.bin"},
    {"WaveFileNamedAsTheBin", "disc.cue",
     [](const std::string& dir) {
       writeTonesWav(dir + "disc.bin");
       write(dir + "disc.cue", cueOfTracks(1, 1));
     },
     1, "\"disc.bin\" is a WAVE file (RIFF header), but libcdio reads only raw"},
};

// Waits for leech with a generous bound, so that a run that never ends fails
// its test instead of hanging the suite.
struct BoundedRun {
  bool ended = false;
  LeechRun run;
};

BoundedRun runBounded(const std::vector<std::string>& args, const std::string& scratch) {
  const StartedLeech started = startLeech(args, scratch);
  int status = 0;
  BoundedRun result;
  result.ended = tonvik::test::WaitUntil(
      [&] { return waitpid(started.pid, &status, WNOHANG) == started.pid; },
      std::chrono::seconds(120));
  if (!result.ended) {
    kill(started.pid, SIGKILL);
    waitpid(started.pid, &status, 0);
  }
  if (WIFEXITED(status)) result.run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.run.signal = WTERMSIG(status);
  result.run.out = readBytes(started.outFile);
  result.run.err = readBytes(started.errFile);
  return result;
}

class BadImageRefusal : public testing::TestWithParam<BadImage> {};

TEST_P(BadImageRefusal, EndsWithOneTellingLineAndNoTrackFile) {
  const BadImage& c = GetParam();
  const std::string dir = freshDir();
  fixtures::writeImage(fixtures::tonesImage(), dir);
  c.write(dir);
  const std::string out = freshDir();
  const BoundedRun bounded =
      runBounded({dir + c.image, "t", std::to_string(c.track), out + "T"}, freshDir());

  ASSERT_TRUE(bounded.ended) << "leech did not end; its log so far:\n" << bounded.run.out;
  EXPECT_EQ(bounded.run.exitCode, 1) << bounded.run.err;
  const std::vector<std::string> errLines = lines(bounded.run.err);
  ASSERT_EQ(errLines.size(), 1u) << bounded.run.err;
  EXPECT_EQ(errLines[0].rfind("leech: ", 0), 0u) << errLines[0];
  EXPECT_NE(errLines[0].find(c.expected), std::string::npos)
      << "expected \"" << c.expected << "\" in:\n" << errLines[0];
  for (const auto& entry : fs::directory_iterator(out))
    ADD_FAILURE() << "left behind: " << entry.path().filename().string();
}

INSTANTIATE_TEST_SUITE_P(Images, BadImageRefusal, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string between(const std::string& text, const std::string& before, const std::string& after) {
  const size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const size_t from = start + before.size();
  const size_t end = after.empty() ? text.size() : text.find(after, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// The refusal of a WAVE file tells how to make the raw .bin libcdio reads
// and what the FILE line must then say. Followed to the letter, every track
// must come out as the WAV held it: a header left in would shift them all.
TEST(WaveFileAdvice, FollowedToTheLetterGivesBitExactGrabs) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sox, which the advice names, is not installed here";
  const fixtures::ImageSpec image = fixtures::tonesImage();
  struct Case {
    const char* audioName;
    const char* fileLine;
    void (*writeAudio)(const std::string& path);
  };
  const Case cases[] = {
      {"album.wav", "FILE \"album.wav\" WAVE", writeTonesWav},
      {"disc.bin", "FILE \"disc.bin\" BINARY", writeTonesWav},  // a WAV under the .bin's name
      {"album.raw", "FILE \"album.raw\" MOTOROLA", writeTonesBigEndian},
  };
  for (const auto& [audioName, fileLine, writeAudio] : cases) {
    SCOPED_TRACE(audioName);
    const std::string dir = freshDir();
    fixtures::writeImage(image, dir);
    writeAudio(dir + audioName);
    std::string cue = readBytes(dir + "tones.cue");
    const std::string tonesLine = "FILE \"tones.bin\" BINARY";
    cue.replace(cue.find(tonesLine), tonesLine.size(), fileLine);
    write(dir + "disc.cue", cue);

    const LeechRun refused = runLeech({dir + "disc.cue", "toc"});
    ASSERT_EQ(refused.exitCode, 1) << refused.err;
    // "... run COMMAND[ and set FILE_LINE]": the FILE line only when it must change.
    std::string advice = between(refused.err, "in its folder run ", "\n");
    ASSERT_FALSE(advice.empty()) << refused.err;
    // Tonvik shows the first 255 characters of the grabber's line: all of
    // the advice must be among them.
    EXPECT_LE(refused.err.substr(0, refused.err.find('\n')).size(), 255u) << refused.err;
    std::string command = advice;
    if (const size_t set = advice.find(" and set "); set != std::string::npos) {
      command = advice.substr(0, set);
      const std::string advisedLine = advice.substr(set + std::string(" and set ").size());
      cue.replace(cue.find(fileLine), std::string(fileLine).size(), advisedLine);
    }
    ASSERT_EQ(std::system(("cd '" + dir + "' && " + command + " 2>/dev/null").c_str()), 0) << command;
    write(dir + "disc.cue", cue);
    for (int track = 1; track <= static_cast<int>(image.tracks.size()); ++track) {
      const std::string out = freshDir();
      const LeechRun run = runLeech({dir + "disc.cue", "t", std::to_string(track), out + "T"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_TRUE(tonvik::test::readWavSamples(out + "T_0" + std::to_string(track) + ".wav") ==
                  fixtures::trackSamples(image, track))
          << "track " << track << " differs from the WAV's audio";
    }
  }
}

}  // namespace
}  // namespace leechtest
