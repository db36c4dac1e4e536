// Saves a picture of one of Tonvik's windows as the user would see it, so a
// change to a window can be looked at without clicking through the program:
//   window_shot settings PAGE OUT.png [first-run]
// PAGE is 0 "General", 1 "Leech", 2 "Paths" or 3 "About". Run it under a
// display (scripts/screenshot starts one); the settings are the defaults.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "settings/SetUnit.h"
#include "settings/settings_form.h"
#include "widgets/qt_message_boxes.h"

namespace {

int usage() {
  std::fputs("usage: window_shot settings PAGE OUT.png [first-run]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4 || args[1] != "settings") return usage();
  bool pageOk = false;
  const int page = args[2].toInt(&pageOk);
  if (!pageOk || page < 0 || page > 3) return usage();
  const QString out = args[3];
  const bool firstRun = args.size() > 4 && args[4] == "first-run";

  tonvik::LiveSettings live;
  live.StartDir = "/nonexistent/";  // nothing is ever saved from here
  const tonvik::DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::ApplyStartupDefaults(live, places);
  tonvik::QtMessageBoxes messages;
  tonvik::SettingsFormSeams seams;
  seams.messages = &messages;
  tonvik::TSettingsForm form(live, places, seams);
  form.setOnlySaveCloses(firstRun);

  bool saved = false;
  // Long enough for the window to be mapped and painted.
  QTimer::singleShot(800, &form, [&] {
    saved = form.grab().save(out, "PNG");
    form.reject();
  });
  form.ShowSettings(page);
  if (!saved) {
    std::fprintf(stderr, "window_shot: cannot write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}
