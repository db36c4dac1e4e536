// Keys come in the order a reader expects them (IDs, then the TOC, then the
// text), hence ordered_json. CD-Text field names are libcdio's, lowercased
// ("title", "performer", "songwriter", ...); a field the disc leaves empty is
// left out, and "cdtext" is {} when the disc has none.
#include "tools/leech/disc_ids_json.h"

#include "tools/leech/cd_text.h"
#include "tools/leech/disc_ids.h"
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
  // The text is well-formed already; replace only keeps dump() from ever
  // throwing.
  const std::string line = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::fprintf(out, "%s\n", line.c_str());
  return true;
}

}  // namespace leech
