// The settings subsystem in one include: the four records, tonvik.ini,
// the start directory and the start-up sequence.
#pragma once

#include "settings/platform_places.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"
#include "settings/settings_startup.h"
#include "settings/start_dir.h"
