// libcdio keeps CD-Text in UTF-8 whatever the disc's character set, in the
// first language block unless another is selected; one block is all a cue
// sheet can carry, and the first is what a player shows. The text of a cue
// sheet or a .toc it decodes as ISO-8859-1, which sheetText() undoes.
#include "tools/leech/cd_text.h"

#include "tools/leech/sheet_text.h"

#include <cdio/cdtext.h>
#include <cdio/disc.h>

namespace leech {
namespace {

std::string find(const CdTextFields& fields, const std::string& name) {
  for (const auto& [field, value] : fields)
    if (field == name) return value;
  return {};
}

CdTextFields fieldsOf(const cdtext_t* text, track_t track, bool fromSheet) {
  CdTextFields fields;
  for (int i = 0; i < MAX_CDTEXT_FIELDS; ++i) {
    const auto field = static_cast<cdtext_field_t>(i);
    const char* value = cdtext_get_const(text, field, track);
    if (!value || !*value) continue;
    fields.emplace_back(cdtext_field2str(field), fromSheet ? sheetText(value) : std::string(value));
  }
  return fields;
}

}  // namespace

std::string CdText::discField(const std::string& name) const { return find(disc, name); }

std::string CdText::trackField(int track, const std::string& name) const {
  const auto it = tracks.find(track);
  return it == tracks.end() ? std::string() : find(it->second, name);
}

CdText readCdText(CdIo_t* cdio, const DiscToc& toc) {
  CdText result;
  const cdtext_t* text = cdio_get_cdtext(cdio);
  if (!text) return result;
  const driver_id_t driver = cdio_get_driver_id(cdio);
  const bool fromSheet = driver == DRIVER_BINCUE || driver == DRIVER_CDRDAO;
  result.disc = fieldsOf(text, 0, fromSheet);
  for (const TrackEntry& track : toc.tracks) {
    CdTextFields fields = fieldsOf(text, static_cast<track_t>(track.number), fromSheet);
    if (!fields.empty()) result.tracks[track.number] = std::move(fields);
  }
  result.present = !result.disc.empty() || !result.tracks.empty();
  return result;
}

}  // namespace leech
