#include "tests/proof/rip_records.h"

#include "tests/leech/disc_images.h"

namespace tonvik::test {
namespace {

constexpr long kMsfFrames = 150;

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

}  // namespace

RipRecord TonesRecord(const std::string& directory) {
  const fixtures::ImageSpec image = fixtures::tonesImage();
  const int count = static_cast<int>(image.tracks.size());

  RipRecord record;
  record.tonvikVersion = "2.4.0";
  record.leechVersion = "leech 2.4.0 (libcdio 2.1.0, libcdio-paranoia 10.2+2.0.1)";
  record.driveIsImage = true;
  record.drive = "/home/user/discs/tones.cue";
  record.readOffset = 0;
  record.readOptions = "-Z";
  record.when = "2024-05-04T21:07:33+02:00";

  DiscFacts& facts = record.facts;
  // As `leech IMAGE ids` gives them for the image.
  facts.musicBrainzDiscId = "6IuFjLA2PP1S6zAMGj1CsSp0E3M-";
  facts.freedbDiscId = "0e000903";
  facts.toc.firstTrack = 1;
  facts.toc.lastTrack = count;
  facts.toc.leadOut = image.leadOut() + kMsfFrames;
  for (int track = 1; track <= count; ++track) {
    facts.toc.offsets.push_back(image.trackStart(track) + kMsfFrames);
    facts.toc.audio.push_back(true);
  }
  facts.accurateRip = {"000004fb", "000010b4", "0e000903", "b/f/4/dBAR-003-000004fb-000010b4-0e000903.bin", count};
  facts.ctdbToc = "0:225:375:675";
  facts.mcn = image.catalog;
  facts.cdText.albumTitle = image.albumTitle;
  facts.cdText.albumArtist = image.albumPerformer;
  for (int track = 1; track <= count; ++track) {
    const fixtures::TrackSpec& layout = image.tracks[static_cast<std::size_t>(track - 1)];
    facts.cdText.tracks[track] = {layout.title, layout.performer, "", "", ""};
    facts.isrc.push_back(layout.isrc);
    facts.pregaps.push_back(0);
  }

  for (int track = 1; track <= count; ++track) {
    const fixtures::TrackSpec& layout = image.tracks[static_cast<std::size_t>(track - 1)];
    RipTrackRecord grabbed;
    grabbed.track = track;
    grabbed.file = directory + twoDigits(track) + " " + layout.title + ".mp3";
    grabbed.startSector = image.trackStart(track);
    grabbed.sectors = layout.sectors;
    grabbed.isrc = layout.isrc;
    TrackProofLines proof;
    proof.track = track;
    proof.paranoia = {layout.sectors, layout.sectors, 0, track == 3 ? 2 : 0, 0};
    proof.sums.arV1 = 0x1a2b3c00u + static_cast<std::uint32_t>(track);
    proof.sums.arV2 = 0x5e6f7a00u + static_cast<std::uint32_t>(track);
    proof.sums.crc32 = 0x0123ab00u + static_cast<std::uint32_t>(track);
    proof.sums.ctdbCrc = 0x89ab0000u + static_cast<std::uint32_t>(track);
    grabbed.proof = proof;
    // CTDB knows the first two tracks' CRCs, and the third's otherwise.
    grabbed.ctdb = track == 3 ? CtdbVerdict{CtdbVerdict::State::NotAccurate, 0, proof.sums.ctdbCrc}
                              : CtdbVerdict{CtdbVerdict::State::Accurate, 7, proof.sums.ctdbCrc};
    grabbed.accurateRip = track == 3 ? ArVerdict{ArState::NotAccurate, 0, false}
                                     : ArVerdict{ArState::Accurate, 14 - track, track == 1};
    record.tracks.push_back(grabbed);
  }
  record.accurateRipKnown = true;
  record.ctdb = {CtdbVerdict::State::Accurate, 7, 0x89abcdefu};
  return record;
}

}  // namespace tonvik::test
