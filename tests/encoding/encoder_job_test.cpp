/*
 * Checks how one list entry and the settings become an encoder job. Each test fills a fresh
 * JobSettings, adjusts it, calls BuildEncoderJob and compares the result. A job carries the
 * command twice, as one line of text and as a program with an argument list, and the tests pin
 * both so that the two forms cannot drift apart. No encoder is started and no file is touched, so
 * the paths need not exist.
 */
#include <gtest/gtest.h>

#include "encoding/encoder_job.h"
#include "encoding/switch_panel.h"

namespace tonvik {
namespace {

using Args = std::vector<std::string>;

struct JobSettings {
  TEncoderSet encoder;
  TEnvSet env;
  TRunParam run;
  JobSettings() {
    encoder.EncoderPath = "l3enc";
    env.OutPath = "/mp3/";
    // The slashed form is derived from OutPath, so it has to be derived again whenever a test
    // changes OutPath.
    env.DeriveOutPathSlashed();
    run.Bitrate = 128000;
  }
};

TEST(EncoderJob, CommandLineAndArgumentsForAnEntry) {
  struct Case {
    std::string entry;
    std::string text;
    Args args;
    std::string title;
  };
  // The MP3 name ends at the first dot, not the last: live.set.wav becomes live.mp3. The title of
  // a name without a dot still gets one, as in "take1.".
  const Case cases[] = {
      {"/wav/track01.wav", "/C l3enc /wav/track01.wav /mp3/track01.mp3 -br 128000 -crc 2>/apps/stderr.tmp",
       {"/wav/track01.wav", "/mp3/track01.mp3", "-br", "128000", "-crc"}, "Compressing file: track01.wav"},
      {"/wav/live.set.wav", "/C l3enc /wav/live.set.wav /mp3/live.mp3 -br 128000 -crc 2>/apps/stderr.tmp",
       {"/wav/live.set.wav", "/mp3/live.mp3", "-br", "128000", "-crc"}, "Compressing file: live.set.wav"},
      // Without an extension the file is passed as it is named: "take1."
      // would be another file.
      {"/wav/take1", "/C l3enc /wav/take1 /mp3/take1.mp3 -br 128000 -crc 2>/apps/stderr.tmp",
       {"/wav/take1", "/mp3/take1.mp3", "-br", "128000", "-crc"}, "Compressing file: take1."},
      {"/my music/a;b $(x).wav", "/C l3enc /my music/a;b $(x).wav /mp3/a;b $(x).mp3 -br 128000 -crc 2>/apps/stderr.tmp",
       {"/my music/a;b $(x).wav", "/mp3/a;b $(x).mp3", "-br", "128000", "-crc"}, "Compressing file: a;b $(x).wav"},
  };
  for (const Case& c : cases) {
    JobSettings s;
    // The leading blank separates the switch from the bit rate in the text; the argument list
    // holds "-crc" without it.
    s.encoder.CrcSwitch = " -crc";
    const EncoderJob job = BuildEncoderJob(c.entry, s.encoder, s.env, s.run, "/apps/");
    EXPECT_EQ(job.command.text, c.text);
    EXPECT_EQ(job.command.program, "l3enc");
    // Blanks, semicolons and $( ) stay inside a single argument, while the text shows them
    // unquoted. The redirection appears only in the text and in stderrFile, never as an argument.
    EXPECT_EQ(job.command.args, c.args);
    EXPECT_EQ(job.command.stderrFile, "/apps/stderr.tmp");
    EXPECT_EQ(job.command.stdoutFile, "");
    EXPECT_EQ(job.title, c.title);
    // JobSettings sets only the numeric Bitrate; its text form is expected in the encoder settings
    // after the build.
    EXPECT_EQ(s.encoder.BitrateText, "128000");
  }
}

TEST(EncoderJob, EmptyOutputDirectoryGivesABareName) {
  JobSettings s;
  s.env.OutPath.clear();
  s.env.DeriveOutPathSlashed();
  const EncoderJob job = BuildEncoderJob("/wav/song.wav", s.encoder, s.env, s.run, "/apps/");
  EXPECT_EQ(job.outputPath, "song.mp3");
  EXPECT_EQ(job.command.text, "/C l3enc /wav/song.wav song.mp3 -br 128000 2>/apps/stderr.tmp");
}

// A grabbed track may come with an MP3 path of its own (a naming pattern)
// and a cover; the picture is two arguments of its own after the switches,
// shown in the text form the failure report quotes.
TEST(EncoderJob, AnEntrysOwnMp3PathAndPicture) {
  struct Case {
    EntryOutput output;
    std::string outputPath;
    Args tail;  // after the bit rate
    std::string textTail;
  };
  const std::string own = "/mp3/Tonvik Test Band - Fixture Album/01 Low; Tone $(x).mp3";
  const std::string cover = "/cache/tonvik/cover art.jpg";
  // An empty string in either field counts as not given: the path then comes from the output
  // directory and the entry's name, and no --picture is added.
  const Case cases[] = {
      {{}, "/mp3/song.mp3", {}, " -br 128000 2>/apps/stderr.tmp"},
      {{own, ""}, own, {}, " -br 128000 2>/apps/stderr.tmp"},
      {{"", cover}, "/mp3/song.mp3", {"--picture", cover}, " -br 128000 --picture " + cover + " 2>/apps/stderr.tmp"},
      {{own, cover}, own, {"--picture", cover}, " -br 128000 --picture " + cover + " 2>/apps/stderr.tmp"},
  };
  for (const Case& c : cases) {
    JobSettings s;
    const EncoderJob job = BuildEncoderJob("/wav/song.wav", s.encoder, s.env, s.run, "/apps/", 0, c.output);
    EXPECT_EQ(job.outputPath, c.outputPath);
    Args args = {"/wav/song.wav", c.outputPath, "-br", "128000"};
    args.insert(args.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(job.command.args, args);
    EXPECT_EQ(job.command.text, "/C l3enc /wav/song.wav " + c.outputPath + c.textTail);
    EXPECT_EQ(job.title, "Compressing file: song.wav");
  }
}

TEST(EncoderJob, LongPathsAreNeverCut) {
  JobSettings s;
  // 310 characters in all, so a cut at 300 or below would show in both checks.
  const std::string entry = "/" + std::string(300, 'w') + "/song.wav";
  const EncoderJob job = BuildEncoderJob(entry, s.encoder, s.env, s.run, "/apps/");
  EXPECT_EQ(job.command.args[0], entry);
  EXPECT_GT(job.command.text.size(), 300u);
}

}  // namespace
}  // namespace tonvik
