/*
 * Converts a cached disc to JSON text and back. Writing builds the document from small helpers,
 * one for each nested structure; reading checks the header fields first, then lets Reader copy
 * each member into the result after testing its presence, type and, for numbers, range. The keys
 * are spelled out separately on both sides, so a field added or renamed in a helper needs the same
 * change in the matching Reader method. A single fault rejects the whole entry, so callers never
 * get a half-filled disc.
 */
#include "metadata/disc_cache_entry.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace tonvik {
namespace {

using nlohmann::json;

// Raised when the layout changes; an entry of another version is a miss.
constexpr int kEntryVersion = 1;

// The sources that can be read back. One that SourceName can write but this list lacks would make
// its entries unreadable.
constexpr MetadataSource kSources[] = {MetadataSource::MusicBrainz, MetadataSource::GnuDb, MetadataSource::CdText,
                                       MetadataSource::Edited};

json trackJson(const TrackMetadata& track) {
  return {{"title", track.title},
          {"artist", track.artist},
          {"recordingId", track.recordingId},
          {"releaseTrackId", track.releaseTrackId},
          {"artistId", track.artistId}};
}

// Tracks are keyed by number, written as text because JSON keys are strings: track 7 is stored
// under "7". Gaps in the numbering therefore survive.
json metadataJson(const DiscMetadata& disc) {
  json tracks = json::object();
  for (const auto& [number, track] : disc.tracks) tracks[std::to_string(number)] = trackJson(track);
  return {{"albumArtist", disc.albumArtist}, {"albumTitle", disc.albumTitle}, {"year", disc.year},
          {"genre", disc.genre},             {"releaseId", disc.releaseId},   {"albumArtistId", disc.albumArtistId},
          {"discNumber", disc.discNumber},   {"discCount", disc.discCount},   {"tracks", std::move(tracks)}};
}

// The list starts as json::array() because a default json value is null, and a release without
// tracks would then fail the reader's is_array test. Here a track's number is its position, so the
// order must be kept.
json releaseJson(const ReleaseMatch& release) {
  json tracks = json::array();
  for (const TrackNames& track : release.tracks)
    tracks.push_back({{"title", track.title},
                      {"artist", track.artist},
                      {"recordingId", track.recordingId},
                      {"releaseTrackId", track.releaseTrackId}});
  return {{"releaseId", release.releaseId}, {"title", release.title},
          {"artist", release.artist},       {"artistId", release.artistId},
          {"year", release.year},           {"country", release.country},
          {"label", release.label},         {"format", release.format},
          {"discCount", release.discCount}, {"discNumber", release.discNumber},
          {"tracks", std::move(tracks)}};
}

// Reading stops at the first fault, which `error` names.
struct Reader {
  std::string error;

  // Keeps the first message if called again, and returns false so that a caller can report and
  // fail in one statement.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // Finds a member and tests it with the given json predicate, such as &json::is_string. The
  // returned pointer points into the document, so it is good only while that document lives; on
  // null, error is already set.
  const json* member(const json& object, const char* key, bool (json::*isType)() const noexcept,
                     const char* typeName) {
    const auto found = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || found == object.end()) {
      fail(std::string("no \"") + key + "\"");
      return nullptr;
    }
    if (!((*found).*isType)()) {
      fail(std::string("\"") + key + "\" is not " + typeName);
      return nullptr;
    }
    return &*found;
  }

  bool text(const json& object, const char* key, std::string& into) {
    const json* value = member(object, key, &json::is_string, "text");
    if (!value) return false;
    // get would throw on another type; the is_string test in member rules that out.
    into = value->get<std::string>();
    return true;
  }

  // Accepts whole numbers from low to high, both included; 3.0 is a float in JSON terms and is
  // refused. With a range of 0 to 99, 150 fails against high and -1 against low. high must not be
  // negative, because the unsigned branch casts it. That branch compares with high first, so the
  // cast to signed that follows sees only small values. On failure the target is left unchanged.
  bool number(const json& object, const char* key, int& into, int low, int high) {
    const json* value = member(object, key, &json::is_number_integer, "a whole number");
    if (!value) return false;
    // Unsigned when it is past the signed range: compared as such.
    const bool inRange = value->is_number_unsigned()
                             ? value->get<unsigned long long>() <= static_cast<unsigned long long>(high) &&
                                   static_cast<long long>(value->get<unsigned long long>()) >= low
                             : value->get<long long>() >= low && value->get<long long>() <= high;
    if (!inRange) return fail(std::string("\"") + key + "\" is out of range");
    into = static_cast<int>(value->get<long long>());
    return true;
  }

  bool track(const json& object, TrackMetadata& track) {
    return text(object, "title", track.title) && text(object, "artist", track.artist) &&
           text(object, "recordingId", track.recordingId) && text(object, "releaseTrackId", track.releaseTrackId) &&
           text(object, "artistId", track.artistId);
  }

  // The whole key must be digits of a number from 1 to 99. from_chars stops at the first character
  // it cannot use, so the end test is what refuses "7a"; "100" parses but fails the range.
  bool trackNumber(const std::string& key, int& number) {
    const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (status != std::errc() || end != key.data() + key.size() || number < 1 || number > 99)
      return fail("track \"" + key + "\" is no track number");
    return true;
  }

  bool metadata(const json& object, DiscMetadata& disc) {
    if (!(text(object, "albumArtist", disc.albumArtist) && text(object, "albumTitle", disc.albumTitle) &&
          text(object, "year", disc.year) && text(object, "genre", disc.genre) &&
          text(object, "releaseId", disc.releaseId) && text(object, "albumArtistId", disc.albumArtistId) &&
          number(object, "discNumber", disc.discNumber, 0, 99) && number(object, "discCount", disc.discCount, 0, 99)))
      return false;
    const json* tracks = member(object, "tracks", &json::is_object, "an object");
    if (!tracks) return false;
    for (const auto& [key, value] : tracks->items()) {
      int number = 0;
      // The order matters: disc.tracks[number] adds a track, and || reaches it only once the key
      // has passed.
      if (!trackNumber(key, number) || !track(value, disc.tracks[number])) return false;
    }
    return true;
  }

  bool release(const json& object, ReleaseMatch& release) {
    if (!(text(object, "releaseId", release.releaseId) && text(object, "title", release.title) &&
          text(object, "artist", release.artist) && text(object, "artistId", release.artistId) &&
          text(object, "year", release.year) && text(object, "country", release.country) &&
          text(object, "label", release.label) && text(object, "format", release.format) &&
          number(object, "discCount", release.discCount, 0, 999) &&
          number(object, "discNumber", release.discNumber, 0, 999)))
      return false;
    const json* tracks = member(object, "tracks", &json::is_array, "a list");
    if (!tracks) return false;
    for (const json& value : *tracks) {
      // This reference is used only until the next emplace_back, which may move the list's
      // elements.
      TrackNames& names = release.tracks.emplace_back();
      if (!(text(value, "title", names.title) && text(value, "artist", names.artist) &&
            text(value, "recordingId", names.recordingId) && text(value, "releaseTrackId", names.releaseTrackId)))
        return false;
    }
    return true;
  }

  bool source(const json& object, MetadataSource& into) {
    std::string name;
    if (!text(object, "source", name)) return false;
    // Sources are matched by their stored names, so the numeric values of the enumerators play no
    // part in the file.
    for (const MetadataSource source : kSources)
      if (name == SourceName(source)) {
        into = source;
        return true;
      }
    return fail("\"source\" is no source Tonvik knows");
  }
};

}  // namespace

// These texts are part of the file layout: changing one turns the entries that hold the old text
// into misses.
std::string_view SourceName(MetadataSource source) {
  switch (source) {
    case MetadataSource::MusicBrainz: return "MusicBrainz";
    case MetadataSource::GnuDb: return "GnuDB";
    case MetadataSource::CdText: return "CD-Text";
    case MetadataSource::Edited: return "edited";
  }
  // Reached by a value that no case names, so such an entry is written under a source that can be
  // read back.
  return "MusicBrainz";
}

// The output is indented by one space and keeps non-ASCII characters as UTF-8. Bytes that are not
// valid UTF-8 become U+FFFD, so such a name reads back changed, but storing it does not fail.
std::string WriteCacheEntry(const std::string& discId, const CachedDisc& entry) {
  json offered = json::array();
  for (const ReleaseMatch& release : entry.offered) offered.push_back(releaseJson(release));
  const json document = {{"tonvikDiscCache", kEntryVersion},
                         {"discId", discId},
                         {"source", std::string(SourceName(entry.source))},
                         {"chosenReleaseId", entry.chosenReleaseId},
                         {"metadata", metadataJson(entry.metadata)},
                         {"offered", std::move(offered)}};
  // The default handler throws on a string that is no UTF-8.
  return document.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

CacheEntryReading ReadCacheEntry(std::string_view text, const std::string& discId) {
  // With exceptions turned off, a syntax error gives a discarded value; an empty file ends up
  // there too.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return {std::nullopt, "not JSON (damaged or cut short)"};
  if (!document.is_object()) return {std::nullopt, "not a JSON object"};

  Reader reader;
  int version = 0;
  // The wide upper limit lets a version such as 2 pass this step and be reported below as another
  // version, not as out of range.
  if (!reader.number(document, "tonvikDiscCache", version, 0, 1 << 30)) return {std::nullopt, reader.error};
  // Tested before the remaining fields, since another layout need not have them.
  if (version != kEntryVersion) return {std::nullopt, "an entry of another version (" + std::to_string(version) + ")"};
  std::string storedId;
  if (!reader.text(document, "discId", storedId)) return {std::nullopt, reader.error};
  if (storedId != discId) return {std::nullopt, "the entry of another disc"};

  CachedDisc entry;
  const json* metadata = reader.member(document, "metadata", &json::is_object, "an object");
  // When "metadata" is missing, offered stays null as well, and the error returned below still
  // names "metadata".
  const json* offered = metadata ? reader.member(document, "offered", &json::is_array, "a list") : nullptr;
  if (!offered || !reader.source(document, entry.source) ||
      !reader.text(document, "chosenReleaseId", entry.chosenReleaseId) || !reader.metadata(*metadata, entry.metadata))
    return {std::nullopt, reader.error};
  // Each release is filled in place inside entry; if one fails, entry is dropped along with those
  // already read.
  for (const json& release : *offered)
    if (!reader.release(release, entry.offered.emplace_back())) return {std::nullopt, reader.error};
  return {std::move(entry), ""};
}

}  // namespace tonvik
