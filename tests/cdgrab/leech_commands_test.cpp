#include <gtest/gtest.h>

#include "cdgrab/leech_commands.h"
#include "tests/leech_start_values.h"

namespace tonvik {
namespace {

using Args = std::vector<std::string>;

LiveSettings grabSettings() {
  LiveSettings s;
  s.StartDir = "/work/";
  s.LeechSet = test::LeechWithStartValues();
  s.LeechSet.LeechPath = "/opt/leech/";
  s.LeechSet.CDDrive = "/dev/sr0";
  s.LeechSet.TempPath = "/tmp/";
  // The tests pass no switches to BuildLeechGrab, so the ones GrabOfATrack expects, -a to -w64,
  // come out of these settings.
  s.LeechSet.BuildSwitches();
  s.EnvSet.OutPath = "/mp3/";
  return s;
}

TEST(LeechCommands, QueriesAndTheirTitles) {
  const LiveSettings s = grabSettings();
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"toc", "/C \"/opt/leech/leech /dev/sr0 toc\" 1>/work/LeechOut.tmp 2>/work/LeechErr.tmp", "Scanning CD"},
      {"I", "/C \"/opt/leech/leech /dev/sr0 I\" 1>/work/LeechOut.tmp 2>/work/LeechErr.tmp",
       "Leech: Talking to CD-ROM Drive..."},
      {"D", "/C \"/opt/leech/leech /dev/sr0 D\" 1>/work/LeechOut.tmp 2>/work/LeechErr.tmp",
       "Leech: Talking to CD-ROM Drive about CD..."},
  };
  for (const auto& [verb, text, title] : cases) {
    const LeechRequest request = BuildLeechQuery(s, verb);
    EXPECT_EQ(request.command.text, text);
    EXPECT_EQ(request.title, title);
    EXPECT_EQ(request.command.program, "/opt/leech/leech");
    EXPECT_EQ(request.command.args, (Args{"/dev/sr0", verb}));
    EXPECT_EQ(request.command.stdoutFile, "/work/LeechOut.tmp");
    EXPECT_EQ(request.command.stderrFile, "/work/LeechErr.tmp");
  }
}

TEST(LeechCommands, GrabOfATrack) {
  LiveSettings s = grabSettings();
  LeechRequest request = BuildLeechGrab(s, "Track", 3);
  EXPECT_EQ(request.command.text,
            "/C \"/opt/leech/leech /dev/sr0 t 3 /tmp/Track -a -d1 -b27 -r5 -s5 -m3 -j9 -w64\" "
            "1>/work/LeechOut.tmp 2>/work/LeechErr.tmp");
  EXPECT_EQ(request.command.args,
            (Args{"/dev/sr0", "t", "3", "/tmp/Track", "-a", "-d1", "-b27", "-r5", "-s5", "-m3", "-j9", "-w64"}));
  EXPECT_EQ(request.title, "Leech: Leeching track: 3");

  // The drive's read offset goes after the switches, in the text too.
  request = BuildLeechGrab(s, "Track", 3, {"--tag", "title=T"}, -472);
  EXPECT_EQ(request.command.args, (Args{"/dev/sr0", "t", "3", "/tmp/Track", "-a", "-d1", "-b27", "-r5", "-s5", "-m3",
                                        "-j9", "-w64", "--read-offset", "-472", "--tag", "title=T"}));
  EXPECT_NE(request.command.text.find("-w64 --read-offset -472\""), std::string::npos) << request.command.text;

  // A long base name gives a long command, never a cut one.
  const std::string longName(300, 'n');
  request = BuildLeechGrab(s, longName, 12);
  EXPECT_EQ(request.command.args[3], "/tmp/" + longName);
  EXPECT_NE(request.command.text.find("2>/work/LeechErr.tmp"), std::string::npos);
}

TEST(LeechCommands, FileNamesOfATrack) {
  LiveSettings s = grabSettings();
  // Numbers below ten are padded to two digits: 9 gives _09, 10 stays _10.
  EXPECT_EQ(LeechedFileName(s, "Track", 3), "/tmp/Track_03.wav");
  EXPECT_EQ(LeechedFileName(s, "Track", 9), "/tmp/Track_09.wav");
  EXPECT_EQ(LeechedFileName(s, "Track", 10), "/tmp/Track_10.wav");
  EXPECT_EQ(EncodedFileName(s, "Track", 9), "/mp3/Track_09.mp3");
  EXPECT_EQ(EncodedFileName(s, "Track", 12), "/mp3/Track_12.mp3");
  s.LeechSet.RawOutput = true;
  EXPECT_EQ(LeechedFileName(s, "Track", 12), "/tmp/Track_12.raw");
  EXPECT_EQ(EncodedFileName(s, "Track", 12), "/mp3/Track_12.mp3");
  // The MP3 is named as the encoder will name it: up to the first dot.
  EXPECT_EQ(EncodedFileName(s, "Vol.2", 1), "/mp3/Vol.mp3");
}

}  // namespace
}  // namespace tonvik
