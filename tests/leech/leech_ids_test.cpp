// `leech DRIVE ids` on the fixture images, parsed as JSON: the table of
// contents in MSF frames against the images' known layout, the disc IDs
// against what the disc description prints, the audio flags of a disc with
// a data track, and the CD-Text (or {} without any). The AccurateRip IDs
// and path against whipper's table module, run on the same table of
// contents, and against the IDs dBpoweramp and EAC give two real discs
// with data tracks (published in ARver's notes on data tracks); the CTDB
// TOC, MCN, ISRCs, pregaps and the drive of an image.
#include "leech_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace leechtest {
namespace {

using nlohmann::json;

// The value after "LABEL: " in the disc description.
std::string describedAs(const std::string& description, const std::string& label) {
  for (const std::string& line : lines(description))
    if (line.rfind(label + ": ", 0) == 0) return line.substr(label.size() + 2);
  return {};
}

// What the image's sheet says as CD-Text; {} for a sheet that carries none
// (the generator's .toc, and the mixed image).
json cdTextOf(const fixtures::ImageSpec& image, bool sheetHasCdText) {
  json text = json::object();
  if (!sheetHasCdText) return text;
  text["album"] = json::object();
  if (!image.albumTitle.empty()) text["album"]["title"] = image.albumTitle;
  if (!image.albumPerformer.empty()) text["album"]["performer"] = image.albumPerformer;
  text["tracks"] = json::object();
  for (size_t i = 0; i < image.tracks.size(); ++i) {
    json fields = json::object();
    if (!image.tracks[i].title.empty()) fields["title"] = image.tracks[i].title;
    if (!image.tracks[i].performer.empty()) fields["performer"] = image.tracks[i].performer;
    if (!fields.empty()) text["tracks"][std::to_string(i + 1)] = fields;
  }
  return text;
}

struct IdsCase {
  const char* file;
  fixtures::ImageSpec (*image)();
  bool withCdText;
};

void PrintTo(const IdsCase& c, std::ostream* os) { *os << c.file; }

class DiscIdsJson : public testing::TestWithParam<IdsCase> {};

TEST_P(DiscIdsJson, HoldsTheTocInFramesTheDiscIdsAndTheCdText) {
  const IdsCase& c = GetParam();
  const fixtures::ImageSpec image = c.image();
  const LeechRun run = runLeech({imageDir() + c.file, "ids"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(lines(run.out).size(), 1u) << "not one line:\n" << run.out;
  const json ids = json::parse(run.out);  // throws, failing the test, on broken JSON or UTF-8

  const LeechRun description = runLeech({imageDir() + c.file, "D"});
  ASSERT_EQ(description.exitCode, 0) << description.err;
  EXPECT_EQ(ids.at("freedb"), describedAs(description.out, "freedb disc ID"));
  EXPECT_EQ(ids.at("musicbrainz"), describedAs(description.out, "MusicBrainz disc ID"));
  EXPECT_EQ(ids.at("freedb").get<std::string>().size(), 8u);
  EXPECT_EQ(ids.at("musicbrainz").get<std::string>().size(), 28u);

  const int count = static_cast<int>(image.tracks.size());
  EXPECT_EQ(ids.at("first"), 1);
  EXPECT_EQ(ids.at("last"), count);
  EXPECT_EQ(ids.at("leadout"), image.leadOut() + 150);
  json offsets = json::array(), audio = json::array();
  for (int track = 1; track <= count; ++track) {
    offsets.push_back(image.trackStart(track) + 150);
    audio.push_back(image.tracks[static_cast<size_t>(track - 1)].audio);
  }
  EXPECT_EQ(ids.at("offsets"), offsets);
  EXPECT_EQ(ids.at("audio"), audio);
  EXPECT_EQ(ids.at("cdtext"), cdTextOf(image, c.withCdText)) << ids.at("cdtext").dump();
}

INSTANTIATE_TEST_SUITE_P(Images, DiscIdsJson,
                         testing::Values(IdsCase{"tones.cue", fixtures::tonesImage, true},
                                         IdsCase{"tones.toc", fixtures::tonesImage, false},
                                         IdsCase{"mixed.cue", fixtures::mixedImage, false},
                                         IdsCase{"eleven.cue", fixtures::elevenImage, true}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) if (ch == '.') ch = '_';
                           return name;
                         });

// The example of leech.inf is the tones disc, to the byte.
TEST(DiscIdsJson, TonesIsTheDocumentedExample) {
  const LeechRun run = runLeech({imageDir() + "tones.cue", "ids"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json ids = json::parse(run.out);
  EXPECT_EQ(ids.at("freedb"), "0e000903");
  EXPECT_EQ(ids.at("musicbrainz"), "6IuFjLA2PP1S6zAMGj1CsSp0E3M-");
  EXPECT_EQ(ids.at("offsets"), json::parse("[150,375,525]"));
  EXPECT_EQ(ids.at("leadout"), 825);
  EXPECT_EQ(ids.at("cdtext").at("tracks").at("2"),
            json::parse(R"({"title":"Middle Tone","performer":"Guest Singer"})"));
}

// whipper's own computation, given the table of contents as leech lists it.
const char* kWhipperIds = R"(
import sys
from whipper.image import table
t = table.Table()
t.leadout = int(sys.argv[1])
for number, entry in enumerate(sys.argv[2:], 1):
    start, kind = entry.split(':')
    track = table.Track(number, audio=(kind == 'audio'))
    track.index(1, absolute=int(start))
    t.tracks.append(track)
id1, id2 = t.accuraterip_ids()
print(id1, id2, t.getCDDBDiscId(), t.getAudioTracks(), t.accuraterip_path())
)";

std::string whipperIds(const json& ids) {
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", kWhipperIds,
                                   std::to_string(ids.at("leadout").get<long>() - 150)};
  for (size_t i = 0; i < ids.at("offsets").size(); ++i)
    argv.push_back(std::to_string(ids.at("offsets")[i].get<long>() - 150) + ":" +
                   (ids.at("audio")[i].get<bool>() ? "audio" : "data"));
  const LeechRun run = runTool(argv);
  EXPECT_EQ(run.exitCode, 0) << "whipper's table module (scripts/install-deps): " << run.err;
  return run.out.substr(0, run.out.find('\n'));
}

std::string leechIds(const json& ids) {
  const json& ar = ids.at("accuraterip");
  return ar.at("id1").get<std::string>() + " " + ar.at("id2").get<std::string>() + " " +
         ar.at("freedb").get<std::string>() + " " + std::to_string(ar.at("tracks").get<int>()) + " " +
         ar.at("path").get<std::string>();
}

TEST(AccurateRipIds, AreWhippersOnTheFixtureImages) {
  for (const std::string& image : {imageDir() + "tones.cue", imageDir() + "mixed.cue",
                                  imageDir() + "eleven.cue", proofImageDir() + "long.cue",
                                  proofImageDir() + "single.cue"}) {
    const LeechRun run = runLeech({image, "ids"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json ids = json::parse(run.out);
    EXPECT_EQ(leechIds(ids), whipperIds(ids)) << image;
    EXPECT_EQ(ids.at("accuraterip").at("freedb"), ids.at("freedb"));

    // The disc description prints the same, one line each.
    const LeechRun description = runLeech({image, "D"});
    const json& ar = ids.at("accuraterip");
    EXPECT_EQ(describedAs(description.out, "AccurateRip disc IDs"),
              ar.at("id1").get<std::string>() + " " + ar.at("id2").get<std::string>() + " (" +
                  std::to_string(ar.at("tracks").get<int>()) + " audio tracks)");
    EXPECT_EQ(describedAs(description.out, "AccurateRip path"), ar.at("path"));
  }
}

// A cue sheet and a sparse .bin of a real disc's table of contents: track
// starts (sectors from track 1) and the lead-out; no audio is ever read.
std::string sparseImage(const std::string& name, const std::vector<long>& starts,
                        const std::vector<bool>& audio, long leadOut) {
  const std::string dir = freshDir();
  {
    std::ofstream cue(dir + name + ".cue");
    cue << "FILE \"" << name << ".bin\" BINARY\n";
    for (size_t i = 0; i < starts.size(); ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "  TRACK %02zu %s\n    INDEX 01 %02ld:%02ld:%02ld\n", i + 1,
                    audio[i] ? "AUDIO" : "MODE1/2352", starts[i] / 4500, starts[i] / 75 % 60,
                    starts[i] % 75);
      cue << line;
    }
  }
  std::ofstream(dir + name + ".bin").close();
  EXPECT_EQ(truncate((dir + name + ".bin").c_str(), static_cast<off_t>(leadOut) * 2352), 0);
  return dir + name + ".cue";
}

struct KnownDisc {
  const char* name;
  std::vector<long> starts;
  std::vector<bool> audio;
  long leadOut;
  const char* path;  // as dBpoweramp and EAC file it
  bool asWhipper;
};

TEST(AccurateRipIds, AreTheDatabasesForDiscsWithDataTracks) {
  const std::vector<bool> enhanced = {true, true, true, true, true, true, true, true, true, true, false};
  std::vector<long> mixedStarts = {150,    66728,  76502,  85963,  93760,  104048, 116066, 124743,
                                   134206, 142916, 151852, 160720, 169425, 178731, 188459, 196711,
                                   206354, 214845, 223686, 225746, 226384, 232668, 239447, 239931,
                                   244989, 254264, 260066, 261222, 261674};
  for (long& start : mixedStarts) start -= 150;
  std::vector<bool> mixed(mixedStarts.size(), true);
  mixed[0] = false;
  const KnownDisc discs[] = {
      // Recoil, "Liquid": 10 audio tracks, then a data track in a second session.
      {"liquid",
       {0, 12617, 40337, 63075, 93260, 117965, 151715, 184190, 215110, 247305, 281585},
       enhanced, 333651, "9/1/4/dBAR-010-00164419-00b9f6e2-9e11600b.bin", true},
      // "Mortal Kombat Trilogy": a data track, then 28 audio tracks. whipper
      // weighs the second ID by track number and gives 05f5c164.
      {"mortal", mixedStarts, mixed, 261976 - 150, "4/5/a/dBAR-028-00517a54-05a845d2-af0da31d.bin",
       false},
  };
  for (const KnownDisc& disc : discs) {
    const LeechRun run = runLeech({sparseImage(disc.name, disc.starts, disc.audio, disc.leadOut), "ids"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json ids = json::parse(run.out);
    EXPECT_EQ(ids.at("accuraterip").at("path"), disc.path) << disc.name;
    if (disc.asWhipper) {
      EXPECT_EQ(leechIds(ids), whipperIds(ids)) << disc.name;
    }
  }
}

TEST(DiscIdsJson, HoldWhatVerifyingAGrabNeeds) {
  const json tones = json::parse(runLeech({imageDir() + "tones.cue", "ids"}).out);
  // The example of leech.inf.
  EXPECT_EQ(tones.at("accuraterip"),
            json::parse(R"({"id1":"000004fb","id2":"000010b4","freedb":"0e000903","tracks":3,
                            "path":"b/f/4/dBAR-003-000004fb-000010b4-0e000903.bin"})"));
  EXPECT_EQ(tones.at("ctdb"), "0:225:375:675");
  EXPECT_EQ(tones.at("mcn"), "0123456789012");
  EXPECT_EQ(tones.at("isrc"), json::parse(R"(["USTV10000001","","USTV10000003"])"));
  EXPECT_EQ(tones.at("pregaps"), json::parse("[0,0,0]"));
  EXPECT_EQ(tones.at("drive"), json::parse(R"({"vendor":"","model":"","image":true})"));

  const json mixed = json::parse(runLeech({imageDir() + "mixed.cue", "ids"}).out);
  EXPECT_EQ(mixed.at("ctdb"), "0:150:-300:450");
  EXPECT_EQ(mixed.at("mcn"), "");
  EXPECT_EQ(mixed.at("isrc"), json::parse(R"(["","",""])"));

  const json gaps = json::parse(runLeech({proofImageDir() + "long.cue", "ids"}).out);
  EXPECT_EQ(gaps.at("pregaps"), json::parse("[0,0,75]"));
  EXPECT_EQ(gaps.at("ctdb"), "0:461:964:1441");
}

}  // namespace
}  // namespace leechtest
