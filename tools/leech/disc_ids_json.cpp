// Keys come in the order a reader expects them (IDs, then the TOC, then the
// text, then what verifying a grab needs), hence ordered_json. CD-Text field names are libcdio's, lowercased
// ("title", "performer", "songwriter", ...); a field the disc leaves empty is
// left out, and "cdtext" is {} when the disc has none.
#include "tools/leech/disc_ids_json.h"

#include "tools/leech/accuraterip_ids.h"
#include "tools/leech/cd_text.h"
#include "tools/leech/disc_codes.h"
#include "tools/leech/disc_ids.h"
#include "tools/leech/drive_info.h"
#include "base/utf8_text.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace leech {
namespace {

using Json = nlohmann::ordered_json;

Json fieldsJson(const CdTextFields& fields) {
  Json object = Json::object();
  for (const auto& [field, value] : fields) {
    std::string key = field;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    object[key] = tonvik::WellFormedUtf8(value);
  }
  return object;
}

Json cdTextJson(const CdText& text) {
  Json object = Json::object();
  if (!text.present) return object;
  object["album"] = fieldsJson(text.disc);
  Json tracks = Json::object();
  for (const auto& [number, fields] : text.tracks) tracks[std::to_string(number)] = fieldsJson(fields);
  object["tracks"] = std::move(tracks);
  return object;
}

}  // namespace

bool printDiscIdsJson(const DiscSource& source, const DiscToc& toc, std::FILE* out,
                      std::string& error) {
  const DiscIds ids = computeDiscIds(toc);
  if (!ids.error.empty()) {
    error = "cannot compute the disc IDs of " + source.name + ": " + ids.error;
    return false;
  }
  Json json;
  json["freedb"] = ids.freedb;
  json["musicbrainz"] = ids.musicBrainz;
  json["first"] = toc.firstTrack;
  json["last"] = toc.lastTrack;
  json["leadout"] = toc.leadOut + CDIO_PREGAP_SECTORS;
  Json offsets = Json::array();
  Json audio = Json::array();
  for (const TrackEntry& track : toc.tracks) {
    offsets.push_back(track.start + CDIO_PREGAP_SECTORS);
    audio.push_back(track.audio);
  }
  json["offsets"] = std::move(offsets);
  json["audio"] = std::move(audio);
  json["cdtext"] = cdTextJson(readCdText(source.cdio.get(), toc));

  const AccurateRipIds ar = accurateRipIds(toc, ids.freedb);
  json["accuraterip"] = {{"id1", ar.id1}, {"id2", ar.id2}, {"freedb", ar.freedb},
                         {"tracks", ar.tracks}, {"path", ar.path}};
  json["ctdb"] = ctdbToc(toc);
  CdIo_t* cdio = source.cdio.get();
  json["mcn"] = tonvik::WellFormedUtf8(discMcn(cdio));
  Json isrc = Json::array();
  Json pregaps = Json::array();
  for (const TrackEntry& track : toc.tracks) {
    isrc.push_back(tonvik::WellFormedUtf8(trackIsrc(cdio, track)));
    pregaps.push_back(trackPregap(cdio, track));
  }
  json["isrc"] = std::move(isrc);
  json["pregaps"] = std::move(pregaps);
  const DriveIdentity drive = driveIdentity(source);
  json["drive"] = {{"vendor", tonvik::WellFormedUtf8(drive.vendor)},
                   {"model", tonvik::WellFormedUtf8(drive.model)},
                   {"image", drive.image}};
  // The text is well-formed already; replace only keeps dump() from ever
  // throwing.
  const std::string line = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::fprintf(out, "%s\n", line.c_str());
  return true;
}

}  // namespace leech
