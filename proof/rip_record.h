// What is known of one grab run when it ends: the program, the drive, the
// disc and each of its audio tracks with the grabber's counts and sums and
// the databases' verdicts. The CD window fills it in; the rip log and the
// cue sheet are written from it alone. Plain data.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "metadata/disc_metadata.h"
#include "proof/grab_proof_lines.h"
#include "proof/track_verdict.h"

namespace tonvik {

struct RipTrackRecord {
  int track = 0; std::string file;   // the file as written / to be written (MP3 path, else the WAV), full path
  std::string title, artist;         // may be empty
  long startSector = 0, sectors = 0, pregap = 0; std::string isrc;
  std::optional<TrackProofLines> proof;   // nothing: not grabbed (or failed)
  ArVerdict accurateRip;                   // grabbed verdict
  CtdbVerdict ctdb;                        // the track against CTDB's track CRCs
};

struct RipRecord {
  std::string tonvikVersion, leechVersion;   // leech --version's line
  std::string driveVendor, driveModel; bool driveIsImage = false; std::string drive; int readOffset = 0;
  std::string readOptions;                   // the switches leech was given
  DiscFacts facts; DiscMetadata names;       // TOC, IDs, CD-Text / lookup names
  std::vector<RipTrackRecord> tracks;        // every audio track of the disc, grabbed or not
  CtdbVerdict ctdb; bool accurateRipKnown = false; std::string when; // ISO 8601 local time
};

}  // namespace tonvik
