// Tonvik's entry point. The windows are not built yet: for now it runs the
// settings start-up so that the core is exercised, and says so plainly.
#include <cstdio>

#include "settings/SetUnit.h"

namespace {

class NoDialogYet : public tonvik::FirstRunDialog {
public:
  void setOnlySaveCloses(bool) override {}
  void ShowSettings(int) override {
    std::puts("No usable tonvik.ini here: the defaults are in force (there is no settings dialog yet).");
  }
};

}  // namespace

int main() {
  tonvik::LiveSettings settings;
  NoDialogYet dialog;
  const bool loaded = tonvik::RunSettingsStartup(settings, tonvik::CurrentStartDir(),
                                                 tonvik::ProbeDefaultPlaces(), dialog);
  std::printf("Tonvik %s: settings %s %s%s\n", TONVIK_VERSION, loaded ? "loaded from" : "not found in",
              settings.StartDir.c_str(), tonvik::kIniFileName);
  std::printf("MP3 files would go to %s, tracks would be grabbed from %s.\n",
              settings.EnvSet.OutPath.c_str(), settings.LeechSet.CDDrive.c_str());
  std::puts("There is no window yet: the main window comes in a later release.");
  return 0;
}
