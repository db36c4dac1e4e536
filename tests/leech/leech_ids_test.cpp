// `leech DRIVE ids` on the fixture images, parsed as JSON: the table of
// contents in MSF frames against the images' known layout, the disc IDs
// against what the disc description prints, the audio flags of a disc with
// a data track, and the CD-Text (or {} without any).
#include "leech_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace leechtest
