// The CD window proves a rip: the real window, the real grabber reading the
// tones image, and a loopback replay standing in for AccurateRip and CTDB,
// serving entries worked out from the image's reference audio by tools that
// are not ours. Each track's result shows in the names panel, the disc's
// CTDB result below it, and the rip log and cue sheet land beside the files.
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "cdgrab/disc_names_panel.h"
#include "metadata/disc_facts.h"
#include "sessions/program_output.h"
#include "tests/cdgrab_window/cd_window_fixture.h"
#include "tests/metadata/http_replay.h"
#include "tests/proof/ar_bytes.h"
#include "tests/proof/reference_sums.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

constexpr int kConfidence = 7;
constexpr int kCtdbConfidence = 3;
constexpr int kProofColumn = 3;

class CdWindowProof : public test::CdWindow {
protected:
  CdWindowProof() {
    settings.DiscSet.LookUpOnline = true;
    for (std::string* server : {&settings.DiscSet.MusicBrainzServer, &settings.DiscSet.GnuDbServer,
                                &settings.DiscSet.CoverArtServer, &settings.DiscSet.AccurateRipServer,
                                &settings.DiscSet.CtdbServer})
      *server = replay.url();
  }

  // The entries the databases would hold for the image's reference audio.
  void serveTheDiscsEntries() {
    const ProgramOutput ids = RunForOutput(LEECH_BINARY, {settings.LeechSet.CDDrive, "ids"});
    ASSERT_TRUE(ids.ran && ids.exitCode == 0) << ids.error;
    const DiscFactsReading reading = ReadDiscFacts(ids.output);
    ASSERT_TRUE(reading.facts) << reading.error;
    const DiscFacts& facts = *reading.facts;
    ASSERT_FALSE(facts.accurateRip.path.empty());
    ArBlock block;
    block.trackCount = static_cast<int>(image.tracks.size());
    block.id1 = static_cast<std::uint32_t>(std::stoul(facts.accurateRip.id1, nullptr, 16));
    block.id2 = static_cast<std::uint32_t>(std::stoul(facts.accurateRip.id2, nullptr, 16));
    block.freedb = static_cast<std::uint32_t>(std::stoul(facts.accurateRip.freedb, nullptr, 16));
    std::vector<std::vector<int16_t>> audio;
    const int tracks = static_cast<int>(image.tracks.size());
    for (int track = 1; track <= tracks; ++track) {
      audio.push_back(fixtures::trackSamples(image, track));
      const test::ReferenceTrackSums sums = test::AccurateRipReference(audio.back(), track, tracks, dir.path());
      block.tracks.push_back({kConfidence, sums.arV2, sums.frame450});
    }
    replay.answer("/accuraterip/" + facts.accurateRip.path,
                  {test::Answer(test::ArAnswerBytes({block}), "application/octet-stream")});
    replay.answer("/lookup2.php",
                  {test::Answer(test::CtdbAnswer(test::CtdbReference(audio), kCtdbConfidence, facts.ctdbToc),
                                "text/xml")});
  }

  QTableWidget* table() const { return form.namesPanel()->trackTable(); }
  std::string proofOf(int row) const {
    const QTableWidgetItem* item = table()->item(row, kProofColumn);
    return item ? item->text().toStdString() : "";
  }
  std::vector<std::string> proofColumn() const {
    std::vector<std::string> texts;
    for (int row = 0; row < table()->rowCount(); ++row) texts.push_back(proofOf(row));
    return texts;
  }
  std::string discLine() const { return form.proof().discLine(); }

  void scanAndWaitForTheEntries() {
    click("BitBtn1");
    untilIdle();
    ASSERT_EQ(list()->count(), 9) << messagesShown();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const auto texts = proofColumn();
      return texts.size() == 3 && std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
    }, 60'000)) << discLine();
  }

  // Every track onto the encoding list; then the log's line.
  void grabAll() {
    click("RadioButtonAddToList");
    click("RadioButtonAllTracks");
    click("BitBtnLeech");
    untilIdle();
    EXPECT_EQ(messagesShown(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return discLine().find("Rip log") != std::string::npos; }, 60'000))
        << discLine();
  }

  // One sample of the image's track 2, changed on the "disc".
  void alterASampleOfTrack2() {
    const long sector = image.trackStart(2) + 70;
    std::fstream bin(dir.path() + "disc/" + image.name + ".bin", std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(bin);
    bin.seekp(sector * 2352 + 1000);
    bin.put('\x5a');
  }

  std::string logText() const { return test::ReadFile(settings.EnvSet.OutPath + "Fixture Album.log"); }

  test::HttpReplay replay;
};

TEST_F(CdWindowProof, EveryTrackOfAGoodRipIsAccurateAndTheLogAndCueSheetAreWritten) {
  serveTheDiscsEntries();
  scanAndWaitForTheEntries();
  const std::string listed = "in database (" + std::to_string(kConfidence) + " submissions)";
  EXPECT_EQ(proofColumn(), (std::vector<std::string>{listed, listed, listed}));

  grabAll();
  const std::string accurate = "accurate (confidence " + std::to_string(kConfidence) + ")";
  EXPECT_EQ(proofColumn(), (std::vector<std::string>{accurate, accurate, accurate}));
  EXPECT_NE(discLine().find("CTDB: accurate (confidence " + std::to_string(kCtdbConfidence) + ")"), std::string::npos)
      << discLine();
  const std::string log = logText();
  EXPECT_NE(log.find("All tracks accurate"), std::string::npos) << log;
  // Each track against CTDB's track CRCs too.
  int ctdbAccurate = 0;
  for (std::size_t at = log.find("CTDB:               accurate (confidence 3)"); at != std::string::npos;
       at = log.find("CTDB:               accurate (confidence 3)", at + 1))
    ++ctdbAccurate;
  EXPECT_EQ(ctdbAccurate, 3) << log;
  EXPECT_NE(log.find("Track_01.mp3"), std::string::npos) << "the log names the MP3s the tracks go to";
  const std::string cue = test::ReadFile(settings.EnvSet.OutPath + "Fixture Album.cue");
  EXPECT_NE(cue.find("FILE \"Track_03.mp3\""), std::string::npos) << cue;
}

TEST_F(CdWindowProof, AnAlteredSampleMakesItsTrackNotAccurate) {
  serveTheDiscsEntries();
  alterASampleOfTrack2();
  scanAndWaitForTheEntries();
  grabAll();
  const std::string accurate = "accurate (confidence " + std::to_string(kConfidence) + ")";
  EXPECT_EQ(proofColumn(), (std::vector<std::string>{accurate, "not accurate", accurate}));
  EXPECT_NE(discLine().find("CTDB: not accurate"), std::string::npos) << discLine();
  const std::string log = logText();
  EXPECT_EQ(log.find("All tracks accurate"), std::string::npos);
  EXPECT_NE(log.find("CTDB:               not accurate"), std::string::npos) << log;
}

TEST_F(CdWindowProof, ADiscNoDatabaseKnowsIsSaidSoAndStillGrabbed) {
  // Nothing served: AccurateRip answers 404, CTDB an empty list.
  replay.answer("/lookup2.php", {test::Answer("<?xml version=\"1.0\"?><ctdb xmlns=\"http://db.cuetools.net/ns/mmd-1.0#\"/>",
                                              "text/xml")});
  scanAndWaitForTheEntries();
  EXPECT_EQ(proofColumn(), (std::vector<std::string>{"not in database", "not in database", "not in database"}));
  grabAll();
  EXPECT_EQ(proofColumn(), (std::vector<std::string>{"not in database", "not in database", "not in database"}));
  EXPECT_NE(discLine().find("CTDB: not in database"), std::string::npos) << discLine();
  EXPECT_TRUE(fs::exists(settings.EnvSet.OutPath + "Fixture Album.cue"));
}

}  // namespace
}  // namespace tonvik
