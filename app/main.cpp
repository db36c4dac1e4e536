// Tonvik's entry point. The main and CD windows are not built yet: for now
// it runs the settings start-up with the real settings dialog (shown when
// there is no usable tonvik.ini) and says what it would work with.
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "settings/SetUnit.h"
#include "settings/settings_form.h"
#include "widgets/qt_message_boxes.h"

namespace {

// Qt aborts with a long message when it finds no display; say it plainly.
bool haveDisplay() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!haveDisplay()) {
    std::fputs("tonvik: there is no display to show the windows on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tonvik"));

  tonvik::LiveSettings settings;
  tonvik::QtMessageBoxes messages;
  tonvik::SettingsFormSeams seams;
  seams.messages = &messages;
  const tonvik::DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::TSettingsForm settingsForm(settings, places, seams);
  const bool loaded = tonvik::RunSettingsStartup(settings, tonvik::CurrentStartDir(), places, settingsForm);
  messages.shutDown();

  std::printf("Tonvik %s: settings %s %s%s\n", TONVIK_VERSION, loaded ? "loaded from" : "not found in",
              settings.StartDir.c_str(), tonvik::kIniFileName);
  std::printf("MP3 files would go to %s, tracks would be grabbed from %s.\n", settings.EnvSet.OutPath.c_str(),
              settings.LeechSet.CDDrive.c_str());
  std::puts("The main window comes in a later release.");
  return 0;
}
