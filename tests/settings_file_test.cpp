#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "settings/encoder_jobs.h"
#include "settings/settings_file.h"
#include "tests/child_run.h"
#include "tests/leech_start_values.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::ReadFile;
using test::RunInChild;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// Bundles the records that each read and write call takes together. A default-built one stands for
// a fresh start, so whatever a read leaves alone shows up as the default.
struct Records {
  TEncoderSet encoder;
  TEnvSet env;
  TLeechSet leech;
  TDiscSet disc;
};

// The settings of a first start with the old program's example paths.
Records exampleRecords() {
  // The disc record and the job count are not set here, so the last seven entries of kExampleLines
  // must match their defaults.
  Records r;
  r.encoder.EncoderPath = "l3enc.exe";
  r.env.OutPath = "c:\\";
  r.env.Beep = true;
  r.leech = test::LeechWithStartValues();
  r.leech.LeechPath = "c:\\";
  r.leech.TempPath = "c:\\";
  r.leech.CDDrive = "D:";
  return r;
}

const std::vector<std::string> kExampleLines = {
    "l3enc.exe", "c:\\", "W", "F", "Y", "H", "0", "c:\\", "c:\\", "D:",
    "Abort", "DontOverride", "wav", "1", "27", "5", "5", "3", "9", "64", "1",
    "Online", "https://musicbrainz.org", "https://gnudb.gnudb.org", "https://coverartarchive.org", "", "",
    "http://www.accuraterip.com", "http://db.cuetools.net"};

// The end mark follows the last line as well, so the two empty entries at the end of the example
// still produce two line ends, and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

Records read(const std::string& text) {
  Records r;
  ReadIniText(text, r.encoder, r.env, r.leech, r.disc);
  return r;
}

// Compares what would be written, which covers every stored field in one check and on failure
// shows the whole text. The encoder choice is compared directly as well.
void expectSameStored(const Records& a, const Records& b) {
  EXPECT_EQ(IniFileText(a.encoder, a.env, a.leech, a.disc), IniFileText(b.encoder, b.env, b.leech, b.disc));
  EXPECT_EQ(a.env.Encoder, b.env.Encoder);
}

TEST(SettingsFile, ExampleFileBothWays) {
  const Records example = exampleRecords();
  EXPECT_EQ(IniFileText(example.encoder, example.env, example.leech, example.disc), joined(kExampleLines, "\r\n"));

  const Records back = read(joined(kExampleLines, "\r\n"));
  expectSameStored(back, example);
  // exampleRecords never assigns this field; reading has to fill it in from the output path.
  EXPECT_EQ(back.env.OutPathSlashed, "c:\\");
  EXPECT_TRUE(back.env.Beep);
  EXPECT_FALSE(back.env.FullScreen || back.env.Background || back.env.LowPriority);
}

TEST(SettingsFile, LfOnlyAndCrOnlyFilesReadLikeCrLf) {
  const Records crlf = read(joined(kExampleLines, "\r\n"));
  expectSameStored(read(joined(kExampleLines, "\n")), crlf);
  // A lone CR must end a line, while CR followed by LF must count as one end. Counting that pair
  // twice would put an empty line after each real one and shift all the settings.
  expectSameStored(read(joined(kExampleLines, "\r")), crlf);
}

TEST(SettingsFile, EachLineReadsByItsRule) {
  struct Case {
    int line;
    std::string text;
    std::function<std::string(const Records&)> field;
    std::string expected;
  };
  const auto outPath = [](const Records& r) { return r.env.OutPath; };
  const auto fullScreen = [](const Records& r) { return std::to_string(r.env.FullScreen); };
  const auto background = [](const Records& r) { return std::to_string(r.env.Background); };
  const auto lowPriority = [](const Records& r) { return std::to_string(r.env.LowPriority); };
  const auto encoder = [](const Records& r) { return std::to_string(r.env.Encoder); };
  const auto abort = [](const Records& r) { return std::to_string(r.leech.AbortOnJitter); };
  const auto override_ = [](const Records& r) { return std::to_string(r.leech.OverrideDetection); };
  const auto raw = [](const Records& r) { return std::to_string(r.leech.RawOutput); };
  const auto spinUp = [](const Records& r) { return std::to_string(r.leech.SpinUpDelay); };
  const auto burst = [](const Records& r) { return std::to_string(r.leech.SectorBurst); };
  const auto buffer = [](const Records& r) { return std::to_string(r.leech.BufferSize); };
  const auto jobs = [](const Records& r) { return std::to_string(r.env.EncoderJobs); };
  const auto online = [](const Records& r) { return std::to_string(r.disc.LookUpOnline); };
  const auto musicBrainz = [](const Records& r) { return r.disc.MusicBrainzServer; };
  const auto gnuDb = [](const Records& r) { return r.disc.GnuDbServer; };
  const auto coverArt = [](const Records& r) { return r.disc.CoverArtServer; };
  const auto contact = [](const Records& r) { return r.disc.Contact; };
  const auto pattern = [](const Records& r) { return r.disc.NamePattern; };
  const auto accurateRip = [](const Records& r) { return r.disc.AccurateRipServer; };
  const auto ctdb = [](const Records& r) { return r.disc.CtdbServer; };
  const std::string cores = std::to_string(AvailableCores());
  const std::string twoOrCores = std::to_string(std::min(2, AvailableCores()));
  const std::string longPath = "/" + std::string(300, 'p') + "/";
  const Case cases[] = {
      {2, "  /music with blanks/  ", outPath, "  /music with blanks/  "},
      {2, longPath, outPath, longPath},
      {3, "Full", fullScreen, "1"},
      {3, "f", fullScreen, "0"},
      {3, "", fullScreen, "0"},
      {4, "Back", background, "1"},
      {4, "b", background, "0"},
      {6, "Low", lowPriority, "1"},
      {6, " L", lowPriority, "0"},
      {7, "2", encoder, "2"},
      {7, "1 and more", encoder, "1"},
      {7, "9", encoder, "0"},
      {7, "", encoder, "0"},
      {11, "Abort", abort, "1"},
      {11, "abort", abort, "0"},
      {11, "Abort ", abort, "0"},
      {11, "Aborted", abort, "0"},
      {12, "Override", override_, "1"},
      {12, "override", override_, "0"},
      {13, "raw", raw, "1"},
      {13, "RAW", raw, "0"},
      {14, " 7 ", spinUp, "7"},
      {14, "$1A", spinUp, "26"},
      {14, "7x", spinUp, "0"},
      {14, "-3", spinUp, "-3"},
      {14, "", spinUp, "0"},
      {15, "70000", burst, "0"},
      {20, "70000", buffer, "70000"},
      {20, "$1300", buffer, "4864"},
      {21, "2", jobs, twoOrCores},
      {21, " $2 ", jobs, twoOrCores},
      {21, "1", jobs, "1"},
      {21, "0", jobs, "1"},
      {21, "-4", jobs, "1"},
      {21, "two", jobs, "1"},
      {21, "", jobs, "1"},
      {21, "9999", jobs, cores},
      {21, "99999999999999999999", jobs, "1"},
      {22, "Offline", online, "0"},
      {22, "Online", online, "1"},
      {22, "offline", online, "1"},
      {22, "Offline ", online, "1"},
      {22, "", online, "1"},
      {23, "http://localhost:5000", musicBrainz, "http://localhost:5000"},
      {23, "HTTPS://mb.example.org/ws/", musicBrainz, "HTTPS://mb.example.org/ws/"},
      {23, "ftp://musicbrainz.org", musicBrainz, "https://musicbrainz.org"},
      {23, "musicbrainz.org", musicBrainz, "https://musicbrainz.org"},
      {23, "https://", musicBrainz, "https://musicbrainz.org"},
      {23, "https:///path", musicBrainz, "https://musicbrainz.org"},
      {23, "https://mb example.org", musicBrainz, "https://musicbrainz.org"},
      {23, " https://mb.example.org", musicBrainz, "https://musicbrainz.org"},
      {23, "", musicBrainz, "https://musicbrainz.org"},
      {24, "http://127.0.0.1:8880/~cddb/cddb.cgi", gnuDb, "http://127.0.0.1:8880/~cddb/cddb.cgi"},
      {24, "gnudb", gnuDb, "https://gnudb.gnudb.org"},
      {25, "https://[::1]:8443", coverArt, "https://[::1]:8443"},
      {25, "file:///etc/passwd", coverArt, "https://coverartarchive.org"},
      {26, "  me@example.org ", contact, "  me@example.org "},
      {26, longPath, contact, longPath},
      {27, "%artist% - %album%/%track% %title%", pattern, "%artist% - %album%/%track% %title%"},
      {27, "  ", pattern, "  "},
      {28, "http://127.0.0.1:8080/", accurateRip, "http://127.0.0.1:8080/"},
      {28, "www.accuraterip.com", accurateRip, "http://www.accuraterip.com"},
      {28, "", accurateRip, "http://www.accuraterip.com"},
      {29, "https://ctdb.example.org", ctdb, "https://ctdb.example.org"},
      {29, "http://db cuetools net", ctdb, "http://db.cuetools.net"},
      {29, "", ctdb, "http://db.cuetools.net"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kExampleLines;
    lines[c.line - 1] = c.text;
    EXPECT_EQ(c.field(read(joined(lines, "\r\n"))), c.expected) << "line " << c.line << " \"" << c.text << '"';
  }
}

TEST(SettingsFile, EncoderChoiceOnlyChangesOnADigitFromZeroToTwo) {
  Records r;
  r.env.Encoder = 1;
  std::vector<std::string> lines = kExampleLines;
  lines[6] = "x";
  ReadIniText(joined(lines, "\r\n"), r.encoder, r.env, r.leech, r.disc);
  EXPECT_EQ(r.env.Encoder, 1);
  ReadIniText(joined({"a", "b"}, "\r\n"), r.encoder, r.env, r.leech, r.disc);
  EXPECT_EQ(r.env.Encoder, 1) << "a missing line 7 leaves the choice as it was";
}

TEST(SettingsFile, TwentyLineFileOfEarlierVersionsRunsOneJobAtATime) {
  const std::vector<std::string> first20(kExampleLines.begin(), kExampleLines.begin() + 20);
  Records r;
  r.env.EncoderJobs = AvailableCores();
  ReadIniText(joined(first20, "\r\n"), r.encoder, r.env, r.leech, r.disc);
  EXPECT_EQ(r.env.EncoderJobs, 1);
  EXPECT_EQ(r.leech.BufferSize, 64) << "the older lines read as before";
}

TEST(SettingsFile, EveryDiscLineComesBackAsSaved) {
  Records saved = exampleRecords();
  saved.disc.LookUpOnline = false;
  saved.disc.MusicBrainzServer = "http://127.0.0.1:5000/";
  saved.disc.GnuDbServer = "https://gnudb.example.org/~cddb/cddb.cgi";
  saved.disc.CoverArtServer = "http://[::1]:8080";
  saved.disc.Contact = "https://example.org/contact?name=Ånne Øster";
  saved.disc.NamePattern = "%albumartist%/%date% %album%/%disc%-%track% %artist% – %title%";
  saved.disc.AccurateRipServer = "http://127.0.0.1:8080";
  saved.disc.CtdbServer = "https://ctdb.example.org/";
  const std::string text = IniFileText(saved.encoder, saved.env, saved.leech, saved.disc);
  std::vector<std::string> expected = kExampleLines;
  std::copy_n(std::vector<std::string>{"Offline", saved.disc.MusicBrainzServer, saved.disc.GnuDbServer,
                                       saved.disc.CoverArtServer, saved.disc.Contact, saved.disc.NamePattern,
                                       saved.disc.AccurateRipServer, saved.disc.CtdbServer}
                  .begin(),
              8, expected.end() - 8);
  EXPECT_EQ(text, joined(expected, "\r\n")) << "lines 22 to 29, after the encoder jobs";

  TempDir dir;
  ASSERT_TRUE(WRITEINI(dir.path(), saved.encoder, saved.env, saved.leech, saved.disc).ok);
  Records loaded;
  ASSERT_TRUE(READINI(dir.path(), loaded.encoder, loaded.env, loaded.leech, loaded.disc));
  EXPECT_FALSE(loaded.disc.LookUpOnline);
  EXPECT_EQ(loaded.disc.MusicBrainzServer, saved.disc.MusicBrainzServer);
  EXPECT_EQ(loaded.disc.GnuDbServer, saved.disc.GnuDbServer);
  EXPECT_EQ(loaded.disc.CoverArtServer, saved.disc.CoverArtServer);
  EXPECT_EQ(loaded.disc.Contact, saved.disc.Contact);
  EXPECT_EQ(loaded.disc.NamePattern, saved.disc.NamePattern);
  EXPECT_EQ(loaded.disc.AccurateRipServer, saved.disc.AccurateRipServer);
  EXPECT_EQ(loaded.disc.CtdbServer, saved.disc.CtdbServer);
  expectSameStored(loaded, saved);
}

TEST(SettingsFile, AFileOfEarlierVersionsReadsTheDiscDefaults) {
  for (const std::size_t lines : {27u, 21u, 20u, 13u, 0u}) {
    const std::vector<std::string> head(kExampleLines.begin(), kExampleLines.begin() + static_cast<long>(lines));
    Records r;
    r.disc.LookUpOnline = false;
    r.disc.MusicBrainzServer = r.disc.GnuDbServer = r.disc.CoverArtServer = "http://left.over";
    r.disc.AccurateRipServer = r.disc.CtdbServer = "http://left.over";
    r.disc.Contact = r.disc.NamePattern = "left over";
    ReadIniText(joined(head, "\r\n"), r.encoder, r.env, r.leech, r.disc);
    const TDiscSet defaults;
    EXPECT_TRUE(r.disc.LookUpOnline) << lines << " lines";
    EXPECT_EQ(r.disc.MusicBrainzServer, "https://musicbrainz.org") << lines << " lines";
    EXPECT_EQ(r.disc.GnuDbServer, "https://gnudb.gnudb.org") << lines << " lines";
    EXPECT_EQ(r.disc.CoverArtServer, "https://coverartarchive.org") << lines << " lines";
    EXPECT_EQ(r.disc.AccurateRipServer, "http://www.accuraterip.com") << lines << " lines";
    EXPECT_EQ(r.disc.CtdbServer, "http://db.cuetools.net") << lines << " lines";
    EXPECT_EQ(r.disc.Contact, "") << lines << " lines";
    EXPECT_EQ(r.disc.NamePattern, "") << lines << " lines";
    EXPECT_EQ(IniFileText(r.encoder, r.env, r.leech, r.disc), IniFileText(r.encoder, r.env, r.leech, defaults))
        << "a fresh record and one read from a short file write alike";
  }
}

TEST(SettingsFile, ShortFileReadsMissingLinesAsEmptyAndSucceeds) {
  TempDir dir;
  const std::vector<std::string> first13(kExampleLines.begin(), kExampleLines.begin() + 13);
  WriteFile(dir.path() + "tonvik.ini", joined(first13, "\r\n"));

  Records r;
  // Values other than 0, so that the zeros below prove that missing lines overwrite the fields and
  // do not skip them.
  r.leech.SpinUpDelay = r.leech.JitterRetry = 4;
  r.leech.BufferSize = 128;
  ASSERT_TRUE(READINI(dir.path(), r.encoder, r.env, r.leech, r.disc));
  EXPECT_EQ(r.leech.CDDrive, "D:");
  EXPECT_EQ(r.leech.SpinUpDelay, 0);
  EXPECT_EQ(r.leech.SectorBurst, 0);
  EXPECT_EQ(r.leech.JitterRetry, 0);
  EXPECT_EQ(r.leech.BufferSize, 0);

  // An empty file is still a successful load. The records are reused on purpose: the first load
  // set Beep and AbortOnJitter from "Y" and "Abort", and this one must clear them.
  WriteFile(dir.path() + "tonvik.ini", "");
  ASSERT_TRUE(READINI(dir.path(), r.encoder, r.env, r.leech, r.disc));
  EXPECT_EQ(r.encoder.EncoderPath, "");
  EXPECT_FALSE(r.env.Beep);
  EXPECT_FALSE(r.leech.AbortOnJitter);
}

TEST(SettingsFile, UnreadableFileFailsAndChangesNothing) {
  TempDir dir;
  // Filled with known values so that a failed load which had already cleared or changed a field
  // would show up at the end.
  Records r = exampleRecords();
  EXPECT_FALSE(READINI(dir.path(), r.encoder, r.env, r.leech, r.disc)) << "missing file";
  EXPECT_FALSE(READINI(dir.path() + "no-such-dir/", r.encoder, r.env, r.leech, r.disc));
  fs::create_symlink("gone.ini", dir.path() + "tonvik.ini");
  EXPECT_FALSE(READINI(dir.path(), r.encoder, r.env, r.leech, r.disc)) << "a dangling link";
  expectSameStored(r, exampleRecords());
}

TEST(SettingsFile, SaveAndReloadKeepsEveryStoredField) {
  TempDir dir;
  Records saved;
  // Quotes, semicolons and shell characters are plain text to the file and must come back
  // untouched.
  saved.encoder.EncoderPath = "/opt/enc oder/l3enc; rm -rf $(x) & \"q\" 'a'\\b";
  saved.env.OutPath = "  /home/ann/My Music/  ";
  // Each switch is set opposite to the example, and none of the numbers below equals its value
  // there.
  saved.env.FullScreen = true;
  saved.env.Background = true;
  saved.env.Beep = false;
  saved.env.LowPriority = true;
  saved.env.Encoder = 2;
  saved.env.EncoderJobs = AvailableCores();
  saved.leech.LeechPath = "/" + std::string(400, 'L') + "/";
  saved.leech.TempPath = "/tmp/r\xc3\xa4ume/";
  saved.leech.CDDrive = "/home/ann/discs/album.cue";
  saved.leech.AbortOnJitter = false;
  saved.leech.OverrideDetection = true;
  saved.leech.RawOutput = true;
  saved.leech.SpinUpDelay = -20;
  saved.leech.SectorBurst = 50;
  // The limits of a signed 16-bit number, here and on the next line; the buffer size further down
  // goes to the 32-bit limit.
  saved.leech.SectorRetry = 32767;
  saved.leech.JitterSkew = -32768;
  saved.leech.JitterMatch = 48;
  saved.leech.JitterRetry = 0;
  saved.leech.BufferSize = 2147483647;

  ASSERT_TRUE(WRITEINI(dir.path(), saved.encoder, saved.env, saved.leech, saved.disc).ok);
  Records loaded;
  ASSERT_TRUE(READINI(dir.path(), loaded.encoder, loaded.env, loaded.leech, loaded.disc));
  expectSameStored(loaded, saved);
  EXPECT_EQ(loaded.encoder.EncoderPath, saved.encoder.EncoderPath);
  EXPECT_EQ(loaded.env.OutPath, saved.env.OutPath);
  // No slash is added, even though blanks follow the last one in the path.
  EXPECT_EQ(loaded.env.OutPathSlashed, saved.env.OutPath);
  EXPECT_EQ(loaded.leech.LeechPath, saved.leech.LeechPath);
  EXPECT_EQ(loaded.leech.BufferSize, 2147483647);
  EXPECT_EQ(loaded.env.EncoderJobs, AvailableCores());
}

TEST(SettingsFile, SaveReplacesTheWholeOldFile) {
  TempDir dir;
  const std::string path = dir.path() + "tonvik.ini";
  // 5002 bytes, far longer than the new text of 188, so any part of the old file left behind would
  // show.
  WriteFile(path, std::string(5000, 'x') + "\r\n");
  const Records example = exampleRecords();
  ASSERT_TRUE(WRITEINI(dir.path(), example.encoder, example.env, example.leech, example.disc).ok);
  EXPECT_EQ(ReadFile(path), joined(kExampleLines, "\r\n"));
}

// The order of a directory listing is not specified, so compare the count, or a list with a single
// name.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(SettingsFile, FailedSaveIsReportedAndLeavesTheOldFile) {
  TempDir dir;
  const std::string oldText = joined(kExampleLines, "\r\n");
  WriteFile(dir.path() + "tonvik.ini", oldText);
  WriteFile(dir.path() + "plain-file", "");
  fs::create_directory(dir.path() + "loop");
  // The two links point at each other, so following them never reaches a file and the system gives
  // up with an error.
  fs::create_symlink("other.ini", dir.path() + "loop/tonvik.ini");
  fs::create_symlink("tonvik.ini", dir.path() + "loop/other.ini");
  const Records example = exampleRecords();

  struct Case {
    const char* name;
    std::string startDir;
    const char* reason;
  };
  const Case cases[] = {
      {"missing directory", dir.path() + "gone/", "No such file or directory"},
      {"not a directory", dir.path() + "plain-file/", "Not a directory"},
      {"links in a loop", dir.path() + "loop/", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const IniWriteResult result = WRITEINI(c.startDir, example.encoder, example.env, example.leech, example.disc);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.error.find(c.startDir + "tonvik.ini"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }

  Records broken = exampleRecords();
  broken.leech.TempPath = "/tmp/two\nlines/";
  const IniWriteResult refused = WRITEINI(dir.path(), broken.encoder, broken.env, broken.leech, broken.disc);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("line 9"), std::string::npos) << refused.error;

  EXPECT_EQ(ReadFile(dir.path() + "tonvik.ini"), oldText);
  // The settings file, plain-file and the loop directory: a fourth name would be a temporary file
  // left by one of the failed saves.
  EXPECT_EQ(filesIn(dir.path()).size(), 3u);
  EXPECT_EQ(filesIn(dir.path() + "loop").size(), 2u);
  EXPECT_TRUE(fs::is_symlink(dir.path() + "loop/tonvik.ini"));
}

// Every file below the directory, as paths relative to it: a save must
// leave no temporary file behind anywhere.
std::set<std::string> treeOf(const std::string& dir) {
  std::set<std::string> paths;
  // Linked directories are not entered. The directory passed in ends with a slash, so cutting off
  // its length leaves names such as "store/real.ini".
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    paths.insert(entry.path().string().substr(dir.size()));
  return paths;
}

TEST(SettingsFile, SaveThroughSymbolicLinksWritesTheirTargetAndKeepsThem) {
  struct Case {
    const char* name;
    // Link names are relative to the test's directory, but a relative target is resolved from the
    // directory the link is in: "../store/real.ini" inside conf leads to store/real.ini.
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    std::string realFile;
    bool realFileExists;
  };
  // "@" stands for the test's directory in an absolute target.
  const Case cases[] = {
      {"absolute link", {{"tonvik.ini", "@store/real.ini"}}, "store/real.ini", true},
      {"chain of relative links",
       {{"tonvik.ini", "conf/link.ini"}, {"conf/link.ini", "../store/real.ini"}},
       "store/real.ini",
       true},
      {"dangling link", {{"tonvik.ini", "store/new.ini"}}, "store/new.ini", false},
  };
  const Records example = exampleRecords();
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directories(dir.path() + "conf");
    fs::create_directories(dir.path() + "store");
    if (c.realFileExists) WriteFile(dir.path() + c.realFile, "old\r\n");
    for (const auto& [link, target] : c.links)
      fs::create_symlink(target[0] == '@' ? dir.path() + target.substr(1) : target, dir.path() + link);
    // Taken after the links are made, so the save may add nothing except the real file. Where that
    // file exists already, inserting it into the set below changes nothing.
    const std::set<std::string> before = treeOf(dir.path());

    const IniWriteResult result = WRITEINI(dir.path(), example.encoder, example.env, example.leech, example.disc);
    ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
    EXPECT_EQ(ReadFile(dir.path() + c.realFile), joined(kExampleLines, "\r\n")) << c.name;
    for (const auto& [link, target] : c.links) {
      // Renaming a new file onto the link itself would put a regular file in its place and cut the
      // user's real file off from the program.
      EXPECT_TRUE(fs::is_symlink(dir.path() + link)) << c.name << ": " << link;
    }
    std::set<std::string> expected = before;
    expected.insert(c.realFile);
    EXPECT_EQ(treeOf(dir.path()), expected) << c.name;
  }
}

// A named pipe in the file's place would hang start-up on opening it and a
// device would be read or written for ever; both run in a child so that a
// hang fails the test rather than stopping it.
TEST(SettingsFile, AnythingButARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    // A refused save must leave the object itself alone. For the device, is_symlink looks at the
    // link and is_character_file at what it leads to, so both must hold.
    std::function<bool(const std::string& path)> stillThere;
  };
  const Case cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
       [](const std::string& p) { return fs::is_fifo(p); }},
      {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       [](const std::string& p) { return fs::is_symlink(p) && fs::is_character_file(p); }},
      {"directory", [](const std::string& p) { fs::create_directory(p); },
       [](const std::string& p) { return fs::is_directory(p); }},
  };
  const Records example = exampleRecords();
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.path() + "tonvik.ini";
    c.make(path);

    const auto load = RunInChild(
        [&] {
          // The records live in the child; the parent sees just the returned text, so the outcome
          // is reported as a word.
          Records r;
          return std::string(READINI(dir.path(), r.encoder, r.env, r.leech, r.disc) ? "loaded" : "not loaded");
        },
        {.extraMemory = 256u << 20});
    EXPECT_TRUE(load.finished) << c.name << ": " << load.text;
    EXPECT_EQ(load.text, "not loaded") << c.name;

    // The error is empty after a successful save, so comparing the whole message also proves that
    // the save failed.
    const auto save = RunInChild(
        [&] { return WRITEINI(dir.path(), example.encoder, example.env, example.leech, example.disc).error; });
    EXPECT_TRUE(save.finished) << c.name << ": " << save.text;
    EXPECT_EQ(save.text, "Cannot write " + path + ": it is not a regular file") << c.name;
    EXPECT_TRUE(c.stillThere(path)) << c.name;
  }
}

// Only the head of a huge file is read; the settings in it still load. The
// file is sparse, so it takes no disk, and the child's memory is capped
// well below its size.
TEST(SettingsFile, HugeFileLoadsFromItsHeadWithoutFillingMemory) {
  TempDir dir;
  const std::string path = dir.path() + "tonvik.ini";
  WriteFile(path, joined(kExampleLines, "\r\n"));
  // Extends the file to 4,294,967,296 bytes; the wide type keeps the shift from overflowing an
  // int. The added part reads as zero bytes, none of which may end up in the settings.
  fs::resize_file(path, std::uintmax_t{4} << 30);

  const auto load = RunInChild(
      [&] {
        Records r;
        // Both returns must have the same type for the lambda to compile, hence the explicit
        // string.
        if (!READINI(dir.path(), r.encoder, r.env, r.leech, r.disc)) return std::string("not loaded");
        return IniFileText(r.encoder, r.env, r.leech, r.disc);
      },
      {.extraMemory = 256u << 20});
  ASSERT_TRUE(load.finished) << load.text;
  EXPECT_EQ(load.text, joined(kExampleLines, "\r\n"));
}

// Where no temporary file can go beside it, a file the user may write is
// rewritten in place; one the user may not write is reported and kept. In
// a sticky directory a temporary file can be made but not renamed onto
// another user's file. The save runs as an unprivileged user so that the
// permissions bite even when the tests run as root.
TEST(SettingsFile, SaveWhereNoTemporaryFileCanGoWritesInPlace) {
  struct Case {
    const char* name;
    fs::perms directory;
    fs::perms file;
    const char* error;  // empty when the save succeeds
    // The sticky bit only stops a rename onto a file of a different owner, so the tests must run
    // as root to create the file and the child must then save as somebody else.
    bool needsAnotherUser;
  };
  using P = fs::perms;
  // The execute bits stay so that the file can still be reached by its path; without write
  // permission no name can be added to the directory.
  const P readOnlyDir = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
  const P writable = P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read | P::others_write;
  const P readOnly = P::owner_read | P::group_read | P::others_read;
  const Case cases[] = {
      {"writable file in a read-only directory", readOnlyDir, writable, "", false},
      {"read-only file in a read-only directory", readOnlyDir, readOnly, "Permission denied", false},
      {"writable file in a sticky directory", P::all | P::sticky_bit, writable, "", true},
  };
  const Records example = exampleRecords();
  for (const Case& c : cases) {
    if (c.needsAnotherUser && ::geteuid() != 0) {
      std::cout << "not checked without root (the file must belong to another user): " << c.name << '\n';
      continue;
    }
    TempDir dir;
    const std::string path = dir.path() + "tonvik.ini";
    // 502 bytes against 188 for the new text: rewriting in place also has to shorten the file.
    WriteFile(path, std::string(500, 'x') + "\r\n");
    const std::string oldText = ReadFile(path);
    fs::permissions(path, c.file);
    // Set after the file is created, since creating it needs write permission on the directory.
    fs::permissions(dir.path(), c.directory);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const auto save = RunInChild(
        [&] { return WRITEINI(dir.path(), example.encoder, example.env, example.leech, example.disc).error; },
        {.asNobody = true});
    ASSERT_TRUE(save.finished) << c.name << ": " << save.text;
    // An ordinary owner needs write permission on the directory to delete the file in it during
    // clean-up. The add option keeps the other bits as they are.
    fs::permissions(dir.path(), P::owner_all, fs::perm_options::add);

    if (*c.error == 0) {
      EXPECT_EQ(save.text, "") << c.name;
      EXPECT_EQ(ReadFile(path), joined(kExampleLines, "\r\n")) << c.name;
      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      // A file renamed into place would have a new inode number; the same number shows that the
      // original was written to, so its owner and other hard links remain.
      EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the file itself was rewritten";
    } else {
      EXPECT_NE(save.text.find(path), std::string::npos) << save.text;
      EXPECT_NE(save.text.find(c.error), std::string::npos) << save.text;
      EXPECT_EQ(ReadFile(path), oldText) << c.name;
    }
    // Matters most in the sticky directory, where the temporary file can be created and has to be
    // removed again after the rename is refused.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"tonvik.ini"}) << c.name;
  }
}

// A write that fails halfway (a full disk, a quota) must not cut the old
// file short. The file-size limit makes the kernel refuse the write past a
// few bytes, even for root.
TEST(SettingsFile, WriteFailingHalfwayLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string oldText = "old settings\r\n";
  WriteFile(dir.path() + "tonvik.ini", oldText);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write crosses the limit. Ignored, the write
  // fails with "File too large" and the save can report it.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  // Lowers the soft limit alone, so it can be raised again without privileges. The 16 bytes have
  // room for the first two lines, "l3enc.exe" and "c:\" with their line ends (11 + 5), out of 188.
  tiny.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const Records example = exampleRecords();
  const IniWriteResult result = WRITEINI(dir.path(), example.encoder, example.env, example.leech, example.disc);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit covers the whole process, so it is lifted before any check can print to a file, and
  // before the signal gets its old effect back.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("File too large"), std::string::npos) << result.error;
  EXPECT_EQ(ReadFile(dir.path() + "tonvik.ini"), oldText);
  // The half-written temporary file must be gone as well.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"tonvik.ini"});
}

}  // namespace
}  // namespace tonvik
