// The CD window's side of proving a rip, on the UI thread: once the
// grabber's facts name the disc, the drive's read offset and the disc's
// AccurateRip and CTDB entries (fetched in the background); then each
// grabbed track's checksums against them, and after each grab run the rip
// log and the cue sheet beside the files. What it knows is kept for the
// disc until the next scan, so a second run's log still speaks of the
// tracks the first one grabbed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/run_seams.h"
#include "cdgrab/disc_names.h"
#include "metadata/lookup_worker.h"
#include "proof/grab_proof_lines.h"
#include "proof/proof_lookup.h"
#include "proof/track_verdict.h"
#include "settings/settings_startup.h"

namespace tonvik {

struct DiscProofParts {
  LiveSettings& settings;
  DiscNames& names;
  UiThread& ui;
  // What the window shows has changed: the tracks' results or the line.
  std::function<void()> changed;
};

class DiscProof : public ProofLookupListener {
public:
  explicit DiscProof(DiscProofParts parts);
  ~DiscProof() override;

  // A new scan: nothing known of the disc.
  void clear();
  // The grabber has named the disc: its entries are fetched.
  void discKnown(const DiscFacts& facts);

  // The offset the drive's grabs are given: the user's for this drive, 0
  // for an image. The grabber names the drive a moment after the scan; a
  // grab started before that takes the name it gave at an earlier scan
  // of this drive, and 0 when there was none.
  int readOffset() const;

  void trackGrabbed(int track, const std::string& file, const std::string& leechOutput);
  // The grabbed track is encoded to this MP3, which the log and the cue
  // sheet then name.
  void trackHandedOn(int track, const std::string& mp3Path);
  // Writes the log and the cue sheet beside the run's files, off the UI
  // thread; the line says where, or why not.
  void grabRunEnded(const std::string& baseName, const std::string& switches, int readOffset);

  // "in database (3 submissions)", "accurate (confidence 3)", ... or "".
  std::string trackText(int track) const;
  // The disc's line: the CTDB result, how the fetch went, where the log went.
  std::string discLine() const;

  // ProofLookupListener
  void proofAnswers(const ProofAnswers& answers) override;
  void proofStatus(const std::string& line) override;

private:
  struct Grabbed {
    std::string file;
    TrackProofLines lines;
  };
  // The track's place among the disc's audio tracks, as the databases
  // count them; nothing for a track that is not audio or not on the disc.
  std::optional<int> audioIndex(int track) const;
  std::optional<ArVerdict> verdictOf(int track) const;
  std::optional<CtdbVerdict> ctdbVerdict() const;
  void setLine(std::string line);

  DiscProofParts p_;
  std::optional<DiscFacts> facts_;
  struct DriveName {
    std::string vendor, model;
    bool image = false;
  };
  std::map<std::string, DriveName> driveNames_;  // by the drive setting
  std::optional<ProofAnswers> answers_;
  std::map<int, Grabbed> grabbed_;
  int lastGrabbed_ = 0;
  std::string fetchLine_;  // how the fetch went, when it failed
  std::string filesLine_;  // where the last log went
  int scans_ = 0;
  // Read by the writer's posts: false once this object is gone.
  std::shared_ptr<bool> alive_;
  ProofLookup lookup_;
  LookupWorker writer_;  // last: joined first
};

}  // namespace tonvik
