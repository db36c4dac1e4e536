/*
 * Fills the records with the start-up defaults before applying the caller's change, so the change
 * wins, then writes them with WRITEINI.
 */
#include "tests/stored_settings.h"

#include "settings/settings_file.h"
#include "settings/settings_startup.h"

namespace tonvik::test {

bool StoreStartSettings(const std::string& startDir, const DefaultPlaces& places,
                        const std::function<void(LiveSettings& stored)>& change) {
  LiveSettings stored;
  ApplyStartupDefaults(stored, places);
  if (change) change(stored);
  return WRITEINI(startDir, stored.EncoderSet, stored.EnvSet, stored.LeechSet, stored.DiscSet).ok;
}

}  // namespace tonvik::test
