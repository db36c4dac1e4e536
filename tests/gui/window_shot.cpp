// Saves a picture of one of Tonvik's windows as the user would see it, so a
// change to a window can be looked at without clicking through the program:
//   window_shot settings PAGE OUT.png [first-run]   PAGE 0 General ... 3 About
//   window_shot main OUT.png [running]
//   window_shot cd OUT.png [busy]
// Run it under a display (scripts/screenshot starts one). The settings are
// the defaults; nothing is saved and no program is started.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "cdgrab/form_cd.h"
#include "encoding/main_form.h"
#include "sessions/session_launcher.h"
#include "settings/SetUnit.h"
#include "settings/settings_form.h"
#include "widgets/qt_message_boxes.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

namespace {

using tonvik::DefaultPlaces;

int usage() {
  std::fputs("usage: window_shot settings PAGE OUT.png [first-run]\n"
             "       window_shot main OUT.png [running]\n"
             "       window_shot cd OUT.png [busy]\n",
             stderr);
  return 2;
}

// Shows the window, waits until it is mapped and painted, saves it.
bool saveWhenPainted(QWidget& window, const QString& out, const std::function<void()>& show) {
  bool saved = false;
  QTimer::singleShot(800, &window, [&] {
    saved = window.grab().save(out, "PNG");
    window.close();
    QApplication::quit();
  });
  show();
  return saved;
}

int settingsShot(const QStringList& args) {
  if (args.size() < 4) return usage();
  bool pageOk = false;
  const int page = args[2].toInt(&pageOk);
  if (!pageOk || page < 0 || page > 3) return usage();
  const bool firstRun = args.size() > 4 && args[4] == "first-run";

  tonvik::LiveSettings live;
  live.StartDir = "/nonexistent/";
  const DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::ApplyStartupDefaults(live, places);
  tonvik::QtMessageBoxes messages;
  tonvik::SettingsFormSeams seams;
  seams.messages = &messages;
  tonvik::TSettingsForm form(live, places, seams);
  form.setOnlySaveCloses(firstRun);
  return saveWhenPainted(form, args[3], [&] { form.ShowSettings(page); }) ? 0 : 1;
}

class NoTones : public tonvik::TonePlayer {
public:
  void play(const std::vector<tonvik::Tone>&) override {}
};

int mainShot(const QStringList& args) {
  if (args.size() < 3) return usage();
  const bool running = args.size() > 3 && args[3] == "running";

  // A start directory of its own with a settings file, so no first-run
  // dialog comes first.
  char dirTemplate[] = "/tmp/window-shot-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string startDir = std::string(dirTemplate) + "/";
  const DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::LiveSettings stored;
  tonvik::ApplyStartupDefaults(stored, places);
  tonvik::WRITEINI(startDir, stored.EncoderSet, stored.EnvSet, stored.LeechSet);

  tonvik::QtMessageBoxes messages;
  tonvik::SessionLauncher launcher(messages, tonvik::DefaultLauncherOptions());
  NoTones tones;
  tonvik::TMainForm form(tonvik::MainFormParts{launcher, messages, tones, places, startDir, {}, {}});
  for (const char* name : {"01 - Opening.wav", "02 - A much longer title of a song.wav", "03 - Coda.wav"})
    form.encodingList().append(places.musicDir + "wav/" + name);
  if (running) {
    form.encodingList().setSelected(0, true);
    form.DISABLEUI();
  }
  const bool saved = saveWhenPainted(form, args[2], [&] {
    form.show();
    QApplication::exec();
  });
  std::remove((startDir + tonvik::kIniFileName).c_str());
  ::rmdir(dirTemplate);
  return saved ? 0 : 1;
}

// The CD window over a listed disc with a track picked, idle or busy (as
// the window looks while the grabber works).
int cdShot(const QStringList& args) {
  if (args.size() < 3) return usage();
  const bool busy = args.size() > 3 && args[3] == "busy";

  class NoEncodingView : public tonvik::EncodingView {
  public:
    void ENABLEUI() override {}
    void DISABLEUI() override {}
    bool autoEncodeSelected() const override { return false; }
    void setEraseChecked(bool) override {}
  };
  tonvik::LiveSettings live;
  live.StartDir = "/nonexistent/";
  tonvik::ApplyStartupDefaults(live, tonvik::ProbeDefaultPlaces());
  tonvik::QtMessageBoxes messages;
  tonvik::SessionLauncher launcher(messages, tonvik::DefaultLauncherOptions());
  tonvik::EncodingList encodingList;
  tonvik::QtRunTimer encodeTimer([] {});
  tonvik::QtUiThread ui;
  NoTones tones;
  NoEncodingView encodingView;
  tonvik::EncodingRun run({live, encodingList, launcher, messages, encodeTimer, ui, tones, encodingView});
  tonvik::TFormCD form({live, launcher, messages, encodingList, run, [](int) {}});
  for (const char* row : {"Disc: 3 tracks (3 audio, 0 data), tracks 1 to 3", "Playing time: 00:09.00, 675 sectors",
                          "Lead-out: 00:11.00, sector 675", "Source: disc image /home/ann/cd/tones.cue",
                          "Track  Start     Sector   Length    Sectors  Type",
                          "-----  --------  -------  --------  -------  -----",
                          "    1  00:02.00        0  00:03.00      225  audio",
                          "    2  00:05.00      225  00:02.00      150  audio",
                          "    3  00:07.00      375  00:04.00      300  audio"})
    form.listing().addUnlessListed(row);
  form.listing().setTrackSelected(2, true);
  if (busy) {
    form.DISABLEUI();
    form.setCaption("Scanning CD...");
  }
  return saveWhenPainted(form, args[2], [&] {
    form.show();
    QApplication::exec();
  }) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) return usage();
  int result = 2;
  if (args[1] == "settings")
    result = settingsShot(args);
  else if (args[1] == "main")
    result = mainShot(args);
  else if (args[1] == "cd")
    result = cdShot(args);
  else
    return usage();
  if (result == 1) std::fputs("window_shot: cannot save the picture\n", stderr);
  return result;
}
