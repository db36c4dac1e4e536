// Empty paths filled before the settings dialog closes with OK, from the
// places this machine has (the bundled encoder, the music and temporary
// directories). "Save" fills all three, so the file never stores an empty
// path; "Use Now" leaves the temporary directory as it is.
#pragma once

#include "base/platform_places.h"
#include "settings/settings_model.h"

namespace tonvik {

void FillGapsForSave(TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, const DefaultPlaces& places);
void FillGapsForUseNow(TEncoderSet& encoder, TEnvSet& env, const DefaultPlaces& places);

}  // namespace tonvik
