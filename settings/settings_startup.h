// The settings' start-up: the four live records and the start directory,
// loaded from tonvik.ini (and the drives' read offsets from theirs), or set to the defaults with the first-run
// dialog shown when there is no usable file. The main window runs it once
// while it is created, on the UI thread, before any window is visible.
#pragma once

#include <string>

#include "base/platform_places.h"
#include "settings/drive_offsets.h"
#include "settings/settings_model.h"
#include "settings/settings_pages.h"

namespace tonvik {

// The one live instance of each record, reached by every window and loop.
struct LiveSettings {
  TEncoderSet EncoderSet;
  TEnvSet EnvSet;
  TLeechSet LeechSet;
  TDiscSet DiscSet;
  TRunParam RunParam;
  DriveOffsetTable DriveOffsets;
  std::string StartDir;
};

// The settings dialog as the start-up sees it; the window fills it in.
class FirstRunDialog {
public:
  virtual ~FirstRunDialog() = default;
  // Hides or shows "Discard Changes" and "Use Now", leaving "Save" as the
  // one button that closes the dialog.
  virtual void setOnlySaveCloses(bool onlySave) = 0;
  // Shows the dialog modally on the given notebook page.
  virtual void ShowSettings(int page) = 0;
};

// Every stored field at its default, OutPathSlashed derived, and the
// unstored run state untouched.
void ApplyStartupDefaults(LiveSettings& settings, const DefaultPlaces& places);

// Runs the whole sequence; true when tonvik.ini was loaded.
bool RunSettingsStartup(LiveSettings& settings, const std::string& currentDir,
                        const DefaultPlaces& places, FirstRunDialog& dialog);

}  // namespace tonvik
