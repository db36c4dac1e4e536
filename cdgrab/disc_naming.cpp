#include "cdgrab/disc_naming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/text_file.h"
#include "base/unique_fd.h"
#include "base/whole_file.h"
#include "metadata/cover_art.h"
#include "metadata/disc_cache.h"
#include "metadata/file_naming.h"
#include "metadata/track_tags.h"
#include "settings/chosen_paths.h"

namespace tonvik {

DiscNaming::DiscNaming(DiscNamingParts parts) : p_(std::move(parts)), lookup_(p_.ui, *this) {
  p_.names.setOnEdited([this] { lookup_.remember(p_.names.metadata()); });
}

DiscLookupSettings DiscNaming::lookupSettings() const {
  const TDiscSet& disc = p_.settings.DiscSet;
  DiscLookupSettings settings;
  settings.leechProgram = p_.settings.LeechSet.LeechPath + kLeechProgram;
  settings.drive = p_.settings.LeechSet.CDDrive;
  settings.online = disc.LookUpOnline;
  settings.musicBrainzServer = disc.MusicBrainzServer;
  settings.gnuDbServer = disc.GnuDbServer;
  settings.coverArtServer = disc.CoverArtServer;
  settings.contact = disc.Contact;
  settings.cacheDir = DefaultCacheDirectory();
  return settings;
}

void DiscNaming::discScanned() {
  ++scans_;
  p_.names.clear();
  p_.names.setStatus("Reading the disc's IDs...");
  lookup_.start(lookupSettings());
}

void DiscNaming::chooseAgain() {
  if (p_.names.offeredReleases().size() > 1) lookupOffers(p_.names.offeredReleases());
}

std::vector<std::string> DiscNaming::grabTags(int track) const {
  if (!p_.names.facts()) return {};
  return LeechTagArguments(p_.names.metadata(), *p_.names.facts(), track);
}

EntryOutput DiscNaming::trackOutput(int track) const {
  EntryOutput output;
  const std::string& pattern = p_.settings.DiscSet.NamePattern;
  if (!pattern.empty() && p_.names.facts()) {
    std::string outDir = p_.settings.EnvSet.OutPath;
    if (!outDir.empty() && outDir.back() != '/') outDir += '/';
    output.mp3Path = outDir + TrackFilePath(pattern, p_.names.metadata(), track, "");
  }
  output.picture = p_.names.coverFile();
  return output;
}

// Once beside the MP3s, and never over a file that is there already: the
// user's own cover, or the last disc's in a shared folder, stays. Written
// whole under a name of its own and then linked into place, so a full disk
// or a crash never leaves a cover cut short that later rips would keep. A
// cover that cannot be saved there is still in the MP3s.
void DiscNaming::saveCoverBeside(const std::string& mp3Path, const EntryOutput& output) const {
  if (output.picture.empty()) return;
  const std::optional<std::string> image = ReadFileHead(output.picture, kLargestCover + 1);
  if (!image || image->empty() || image->size() > kLargestCover) return;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(mp3Path).parent_path();
  std::filesystem::create_directories(folder, error);
  // cover.jpg, or cover.png for the rare PNG cover: named as what it is.
  const std::string name = (folder / ("cover" + std::filesystem::path(output.picture).extension().string())).string();
  std::string part = (folder / ".cover.XXXXXX").string();
  UniqueFd fd(::mkostemp(part.data(), O_CLOEXEC));
  if (!fd) return;
  const bool written = WriteAllBytes(fd.get(), *image) && ::fchmod(fd.get(), 0644) == 0 && ::fsync(fd.get()) == 0;
  fd.reset();
  // link() refuses a name that is taken: what is there stays.
  if (written) ::link(part.c_str(), name.c_str());
  ::unlink(part.c_str());
}

void DiscNaming::lookupFacts(const DiscFacts& facts) {
  p_.names.setFacts(facts);
  std::vector<int> tracks;
  for (int track = facts.toc.firstTrack; track <= facts.toc.lastTrack; ++track)
    if (facts.toc.isAudio(track)) tracks.push_back(track);
  if (p_.tracksKnown) p_.tracksKnown(tracks);
  if (p_.factsKnown) p_.factsKnown(facts);
}

void DiscNaming::lookupFound(const LookupFound& found) { p_.names.takeFound(found.metadata, found.coverFile); }

void DiscNaming::lookupOffers(const std::vector<ReleaseMatch>& releases) {
  p_.names.offerReleases(releases);
  p_.chooser.chooseRelease(releases, [this, releases, scan = scans_](int index) {
    // A choice made after another disc was scanned is not this disc's.
    if (scan != scans_) return;
    if (index < 0 || index >= static_cast<int>(releases.size())) return;
    p_.names.setStatus("Fetching the chosen release's cover...");
    lookup_.choose(releases[static_cast<std::size_t>(index)]);
  });
}

void DiscNaming::lookupStatus(const std::string& line) { p_.names.setStatus(line); }

}  // namespace tonvik
