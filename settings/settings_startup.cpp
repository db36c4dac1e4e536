#include "settings/settings_startup.h"

#include "base/start_dir.h"
#include "settings/settings_file.h"

namespace tonvik {

// Sets the fields one by one so that run state such as CurrentTrack and Switches survives;
// TDiscSet has none and is replaced whole.
void ApplyStartupDefaults(LiveSettings& settings, const DefaultPlaces& places) {
  settings.EncoderSet.EncoderPath = places.encoderPath;

  TLeechSet& leech = settings.LeechSet;
  leech.LeechPath = places.leechDir;
  leech.TempPath = places.tempDir;
  leech.CDDrive = places.cdDrive;
  leech.AbortOnJitter = true;
  leech.OverrideDetection = false;
  leech.RawOutput = false;
  leech.SpinUpDelay = 1;
  leech.SectorBurst = 27;
  leech.SectorRetry = 5;
  leech.JitterSkew = 5;
  leech.JitterMatch = 3;
  leech.JitterRetry = 9;
  leech.BufferSize = 64;

  TEnvSet& env = settings.EnvSet;
  env.EraseAfterEncoding = false;
  env.LowPriority = false;
  env.FullScreen = false;
  env.Background = false;
  env.Beep = true;
  env.OutPath = places.musicDir;
  env.DeriveOutPathSlashed();
  env.Encoder = 0;

  settings.DiscSet = TDiscSet{};
}

bool RunSettingsStartup(LiveSettings& settings, const std::string& currentDir,
                        const DefaultPlaces& places, FirstRunDialog& dialog) {
  settings = LiveSettings{};
  settings.StartDir = StartDirFrom(currentDir);
  // The offsets have a file of their own: one the user kept from another
  // setup counts even when tonvik.ini is missing.
  settings.DriveOffsets = LoadDriveOffsets(settings.StartDir);
  if (READINI(settings.StartDir, settings.EncoderSet, settings.EnvSet, settings.LeechSet,
              settings.DiscSet))
    return true;

  ApplyStartupDefaults(settings, places);
  dialog.setOnlySaveCloses(true);
  dialog.ShowSettings(kPathsPage);
  dialog.setOnlySaveCloses(false);
  return false;
}

}  // namespace tonvik
