// The settings subsystem in one include: the four records, tonvik.ini,
// the start directory and the start-up sequence.
#pragma once

#include "base/platform_places.h"
#include "base/start_dir.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"
#include "settings/settings_startup.h"
