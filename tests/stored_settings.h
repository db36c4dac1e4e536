// A tonvik.ini in a test's start directory, as a first start would leave
// it for the given places, so that a window or the program starts without
// the first-run dialog.
#pragma once

#include <functional>
#include <string>

#include "base/platform_places.h"
#include "settings/settings_startup.h"

namespace tonvik::test {

// The start-up defaults for `places`, then `change`, written to
// START_DIR/tonvik.ini; false when the file could not be written.
bool StoreStartSettings(const std::string& startDir, const DefaultPlaces& places,
                        const std::function<void(LiveSettings& stored)>& change = {});

}  // namespace tonvik::test
