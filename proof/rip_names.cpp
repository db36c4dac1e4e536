#include "proof/rip_names.h"

#include <filesystem>

namespace tonvik {
namespace {

const TrackMetadata* trackNames(const DiscMetadata& disc, int track) {
  const auto found = disc.tracks.find(track);
  return found == disc.tracks.end() ? nullptr : &found->second;
}

std::string firstOf(std::initializer_list<std::string> candidates) {
  for (const std::string& candidate : candidates)
    if (!candidate.empty()) return candidate;
  return {};
}

}  // namespace

std::string RipAlbumTitle(const RipRecord& record) {
  return firstOf({record.names.albumTitle, record.facts.cdText.albumTitle});
}

std::string RipAlbumArtist(const RipRecord& record) {
  return firstOf({record.names.albumArtist, record.facts.cdText.albumArtist});
}

std::string RipTrackTitle(const RipRecord& record, const RipTrackRecord& track) {
  const TrackMetadata* looked = trackNames(record.names, track.track);
  const TrackMetadata* cdText = trackNames(record.facts.cdText, track.track);
  return firstOf({track.title, looked ? looked->title : "", cdText ? cdText->title : ""});
}

std::string RipTrackArtist(const RipRecord& record, const RipTrackRecord& track) {
  const TrackMetadata* looked = trackNames(record.names, track.track);
  const TrackMetadata* cdText = trackNames(record.facts.cdText, track.track);
  std::string artist = firstOf({track.artist, looked ? looked->artist : "", cdText ? cdText->artist : ""});
  return artist == RipAlbumArtist(record) ? std::string() : artist;
}

std::string RipFilesDirectory(const RipRecord& record) {
  for (const RipTrackRecord& track : record.tracks)
    if (!track.file.empty()) return std::filesystem::path(track.file).parent_path().string();
  return {};
}

std::string RipFileName(const std::string& file, const std::string& directory) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(file).lexically_normal();
  fs::path base = fs::path(directory).lexically_normal();
  if (!base.has_filename() && base.has_relative_path()) base = base.parent_path();  // "dir/" is "dir"
  if (path.is_absolute() == base.is_absolute()) {
    const fs::path relative = path.lexically_relative(base);
    if (!relative.empty() && relative != ".") return relative.string();
  }
  return path.filename().string();
}

}  // namespace tonvik
