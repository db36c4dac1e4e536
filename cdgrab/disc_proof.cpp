#include "cdgrab/disc_proof.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "metadata/disc_cache.h"
#include "proof/rip_files.h"
#include "proof/rip_record.h"
#include "sessions/program_output.h"
#include "settings/chosen_paths.h"

namespace tonvik {
namespace {

std::string localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32] = "";
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return text;
}

// leech --version's first line: the log names the grabber that read.
std::string leechVersionOf(const std::string& program) {
  ProgramOutputLimits limits;
  limits.deadline = std::chrono::seconds(10);
  limits.maxBytes = 4096;
  const ProgramOutput answer = RunForOutput(program, {"--version"}, limits);
  if (!answer.ran || answer.exitCode != 0) return "unknown";
  const std::string line = answer.output.substr(0, answer.output.find('\n'));
  return line.empty() ? "unknown" : line;
}

}  // namespace

DiscProof::DiscProof(DiscProofParts parts)
    : p_(std::move(parts)), alive_(std::make_shared<bool>(true)), lookup_(p_.ui, *this) {}

DiscProof::~DiscProof() { *alive_ = false; }

void DiscProof::clear() {
  ++scans_;
  lookup_.stop();
  facts_.reset();
  answers_.reset();
  grabbed_.clear();
  lastGrabbed_ = 0;
  fetchLine_.clear();
  filesLine_.clear();
  if (p_.changed) p_.changed();
}

void DiscProof::discKnown(const DiscFacts& facts) {
  facts_ = facts;
  driveNames_[p_.settings.LeechSet.CDDrive] = {facts.driveVendor, facts.driveModel, facts.driveIsImage};
  const TDiscSet& disc = p_.settings.DiscSet;
  ProofLookupSettings settings;
  settings.online = disc.LookUpOnline;
  settings.accurateRipServer = disc.AccurateRipServer;
  settings.ctdbServer = disc.CtdbServer;
  settings.contact = disc.Contact;
  settings.cacheDir = DefaultCacheDirectory();
  fetchLine_ = "Asking AccurateRip and CTDB about the disc...";
  lookup_.start(settings, facts);
  if (p_.changed) p_.changed();
}

int DiscProof::readOffset() const {
  const auto named = driveNames_.find(p_.settings.LeechSet.CDDrive);
  if (named == driveNames_.end() || named->second.image) return 0;
  return p_.settings.DriveOffsets.OffsetFor(named->second.vendor, named->second.model);
}

void DiscProof::trackGrabbed(int track, const std::string& file, const std::string& leechOutput) {
  const std::optional<TrackProofLines> lines = ReadTrackProofLines(leechOutput, track);
  // Without its checksum lines the grab did not write this file: what lies
  // under the name is an older one.
  if (!lines) return;
  grabbed_[track] = Grabbed{file, *lines};
  lastGrabbed_ = track;
  if (p_.changed) p_.changed();
}

void DiscProof::trackHandedOn(int track, const std::string& mp3Path) {
  if (const auto found = grabbed_.find(track); found != grabbed_.end()) found->second.file = mp3Path;
}

std::optional<int> DiscProof::audioIndex(int track) const {
  if (!facts_) return std::nullopt;
  const int index = facts_->toc.audioIndex(track);
  return index < 0 ? std::nullopt : std::optional<int>(index);
}

std::optional<ArVerdict> DiscProof::verdictOf(int track) const {
  if (!answers_) return std::nullopt;
  const std::optional<int> index = audioIndex(track);
  if (!index) return std::nullopt;
  if (answers_->accurateRipMissing) return ArVerdict{ArState::NotInDatabase, 0, false};
  if (!answers_->accurateRip) return std::nullopt;
  const auto grabbed = grabbed_.find(track);
  if (grabbed == grabbed_.end()) return ListedVerdict(*answers_->accurateRip, *index);
  return GrabbedVerdict(*answers_->accurateRip, *index, grabbed->second.lines.sums);
}

std::string DiscProof::trackText(int track) const {
  const std::optional<ArVerdict> verdict = verdictOf(track);
  return verdict ? VerdictText(*verdict) : "";
}

// Only a disc whose every audio track is grabbed has a whole-disc CRC.
std::optional<CtdbVerdict> DiscProof::ctdbVerdict() const {
  if (!facts_ || !answers_ || !answers_->ctdb) return std::nullopt;
  std::vector<TrackChecksums> sums;
  const DiscTableOfContents& toc = facts_->toc;
  for (int track = toc.firstTrack; track <= toc.lastTrack; ++track) {
    if (!audioIndex(track)) continue;
    const auto grabbed = grabbed_.find(track);
    if (grabbed == grabbed_.end()) return std::nullopt;
    sums.push_back(grabbed->second.lines.sums);
  }
  if (sums.empty()) return std::nullopt;
  return JudgeCtdb(*answers_->ctdb, sums);
}

std::string DiscProof::discLine() const {
  std::vector<std::string> parts;
  if (const auto ctdb = ctdbVerdict()) {
    parts.push_back(CtdbText(*ctdb));
  } else if (answers_ && answers_->ctdb) {
    parts.push_back(answers_->ctdb->found ? "CTDB: in database" : "CTDB: not in database");
  }
  if (!fetchLine_.empty()) parts.push_back(fetchLine_);
  if (!filesLine_.empty()) parts.push_back(filesLine_);
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!line.empty()) line += "  ·  ";
    line += part;
  }
  return line;
}

void DiscProof::proofAnswers(const ProofAnswers& answers) {
  answers_ = answers;
  // A failure's line, if any, comes right after.
  fetchLine_.clear();
  if (p_.changed) p_.changed();
}

void DiscProof::proofStatus(const std::string& line) { setLine(line); }

void DiscProof::setLine(std::string line) {
  fetchLine_ = std::move(line);
  if (p_.changed) p_.changed();
}

void DiscProof::grabRunEnded(const std::string& baseName, const std::string& switches, int readOffset) {
  if (!facts_ || grabbed_.empty()) return;
  RipRecord record;
  record.tonvikVersion = TONVIK_VERSION;
  record.driveVendor = facts_->driveVendor;
  record.driveModel = facts_->driveModel;
  record.driveIsImage = facts_->driveIsImage;
  record.drive = p_.settings.LeechSet.CDDrive;
  record.readOffset = readOffset;
  record.readOptions = switches;
  record.facts = *facts_;
  record.names = p_.names.metadata();
  record.accurateRipKnown = answers_ && (answers_->accurateRip || answers_->accurateRipMissing);
  if (const auto ctdb = ctdbVerdict()) record.ctdb = *ctdb;
  record.when = localTimeNow();
  const DiscTableOfContents& toc = facts_->toc;
  for (int track = toc.firstTrack; track <= toc.lastTrack; ++track) {
    const std::optional<int> index = audioIndex(track);
    if (!index) continue;
    const std::size_t at = static_cast<std::size_t>(track - toc.firstTrack);
    RipTrackRecord row;
    row.track = track;
    row.startSector = toc.offsets[at] - 150;
    const long next = at + 1 < toc.offsets.size() ? toc.offsets[at + 1] : toc.leadOut;
    row.sectors = next - toc.offsets[at];
    if (at < facts_->pregaps.size()) row.pregap = facts_->pregaps[at];
    if (at < facts_->isrc.size()) row.isrc = facts_->isrc[at];
    if (const auto name = record.names.tracks.find(track); name != record.names.tracks.end()) {
      row.title = name->second.title;
      row.artist = name->second.artist;
    }
    if (const auto grabbed = grabbed_.find(track); grabbed != grabbed_.end()) {
      row.file = grabbed->second.file;
      row.proof = grabbed->second.lines;
      if (const auto verdict = verdictOf(track)) row.accurateRip = *verdict;
      if (answers_ && answers_->ctdb)
        row.ctdb = JudgeCtdbTrack(*answers_->ctdb, *index, grabbed->second.lines.sums);
    }
    record.tracks.push_back(std::move(row));
  }
  // Beside the files of this run's last grab: the MP3s' folder when the
  // tracks are encoded, the WAVs' otherwise.
  const std::string directory = std::filesystem::path(grabbed_[lastGrabbed_].file).parent_path().string();
  const std::string leechProgram = p_.settings.LeechSet.LeechPath + kLeechProgram;
  writer_.post([record = std::move(record), directory, baseName, leechProgram, alive = alive_, scan = scans_,
                ui = &p_.ui, self = this]() mutable {
    record.leechVersion = leechVersionOf(leechProgram);
    const std::optional<std::string> error = WriteRipFiles(record, directory, baseName);
    const std::string line = error ? "No rip log: " + *error : "Rip log and cue sheet written to " + directory;
    ui->post([alive, scan, self, line] {
      if (!*alive || scan != self->scans_) return;
      self->filesLine_ = line;
      if (self->p_.changed) self->p_.changed();
    });
  });
}

}  // namespace tonvik
