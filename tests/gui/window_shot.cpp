// Saves a picture of one of Tonvik's windows as the user would see it, so a
// change to a window can be looked at without clicking through the program:
//   window_shot settings PAGE OUT.png [first-run|drive]   PAGE 0 General ... 3 Discs, 4 About
//   window_shot main OUT.png [running|session]
//   window_shot cd OUT.png [busy]
// Run it under a display (scripts/screenshot starts one). The settings are
// the defaults and nothing is saved; "drive" gives the dialog drive tools
// that name a drive at once and find its offset when asked, and clicks
// "Find offset". The running and busy pictures run a
// real encoding run and a real grab, of stand-in scripts that print what
// l3enc and leech print part-way and then wait, so the progress rows show
// a job under way; "session" saves that job's session window instead. The
// scripts are stopped before the program ends.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "cdgrab/disc_names_panel.h"
#include "cdgrab/form_cd.h"
#include "cdgrab/release_choice_dialog.h"
#include "encoding/main_form.h"
#include "metadata/disc_facts.h"
#include "encoding/run_windows.h"
#include "encoding/session_windows.h"
#include "outside/encoder_interface.h"
#include "sessions/session_launcher.h"
#include "sessions/session_window.h"
#include "settings/SetUnit.h"
#include "settings/settings_form.h"
#include "widgets/qt_message_boxes.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

namespace {

using tonvik::DefaultPlaces;

int usage() {
  std::fputs("usage: window_shot settings PAGE OUT.png [first-run|drive]\n"
             "       window_shot main OUT.png [running|session]\n"
             "       window_shot cd OUT.png [busy]\n"
             "       window_shot releases OUT.png\n",
             stderr);
  return 2;
}

// Shows the window, waits until it is mapped and painted, saves it (or
// the widget `shot` gives, when given), and runs `done` before the window
// closes.
bool saveWhenPainted(QWidget& window, const QString& out, const std::function<void()>& show,
                     const std::function<void()>& done = {}, const std::function<QWidget*()>& shot = {}) {
  bool saved = false;
  QTimer::singleShot(1200, &window, [&] {
    QWidget* pictured = shot ? shot() : &window;
    saved = pictured && pictured->grab().save(out, "PNG");
    if (done) done();
    window.close();
    QApplication::quit();
  });
  show();
  return saved;
}

// A directory of its own under /tmp, ending in "/"; empty on failure.
std::string scratchDir() {
  char dirTemplate[] = "/tmp/window-shot-XXXXXX";
  return ::mkdtemp(dirTemplate) ? std::string(dirTemplate) + "/" : std::string();
}

void writeScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// A box would stop the picture; what it said goes to the terminal.
class PrintedMessages : public tonvik::MessageBoxes {
public:
  void Inform(const std::string& text) override { std::fprintf(stderr, "window_shot: box: %s\n", text.c_str()); }
  bool AskYesNo(const std::string& text) override {
    Inform(text);
    return true;
  }
};

int settingsShot(const QStringList& args) {
  if (args.size() < 4) return usage();
  bool pageOk = false;
  const int page = args[2].toInt(&pageOk);
  if (!pageOk || page < 0 || page >= tonvik::kSettingsPageCount) return usage();
  const bool firstRun = args.size() > 4 && args[4] == "first-run";
  const bool drive = args.size() > 4 && args[4] == "drive";

  tonvik::LiveSettings live;
  live.StartDir = "/nonexistent/";
  const DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::ApplyStartupDefaults(live, places);
  tonvik::QtMessageBoxes messages;
  tonvik::SettingsFormSeams seams;
  seams.messages = &messages;
  if (drive) {
    live.LeechSet.CDDrive = "/dev/sr0";
    live.DriveOffsets.set("PLEXTOR", "DVDR   PX-716A", 30);
    seams.driveOffsetTools.identify = [](const std::string&, std::function<void(tonvik::DriveIdentity)> answer) {
      QTimer::singleShot(0, [answer] { answer({"PLEXTOR", "DVDR   PX-716A", false, ""}); });
    };
    seams.driveOffsetTools.find = [](const std::string&, std::function<void(tonvik::OffsetSearchResult)> answer) {
      QTimer::singleShot(0, [answer] {
        answer({667, 3, 3, "Offset +667: 3 of 3 tracks match AccurateRip (confidence 12)"});
      });
    };
  }
  tonvik::TSettingsForm form(live, places, seams);
  form.setOnlySaveCloses(firstRun);
  if (drive)
    QTimer::singleShot(600, &form, [&form] {
      if (auto* find = form.findChild<QPushButton*>("ButtonFindOffset")) find->click();
    });
  return saveWhenPainted(form, args[3], [&] { form.ShowSettings(page); }) ? 0 : 1;
}

class NoTones : public tonvik::TonePlayer {
public:
  void play(const std::vector<tonvik::Tone>&) override {}
};

int mainShot(const QStringList& args) {
  if (args.size() < 3) return usage();
  const bool session = args.size() > 3 && args[3] == "session";
  const bool running = session || (args.size() > 3 && args[3] == "running");

  // A start directory of its own with a settings file, so no first-run
  // dialog comes first.
  const std::string startDir = scratchDir();
  if (startDir.empty()) return 1;
  const DefaultPlaces places = tonvik::ProbeDefaultPlaces();
  tonvik::LiveSettings stored;
  tonvik::ApplyStartupDefaults(stored, places);
  // The running picture's encoder: l3enc's line a little way into a song.
  const std::string progressLine = "\\r  0%%  0:00.0 of 3:41.0        \\r 42%%  1:32.8 of 3:41.0  38.2x        ";
  stored.EncoderSet.EncoderPath = startDir + "encoder";
  writeScript(stored.EncoderSet.EncoderPath,
              "printf '%s: WAVE, 44100 Hz, stereo\\n%s: MPEG-1 Layer III, 128 kbps, joint stereo\\n' \"$1\" \"$2\"\n"
              "printf '" + progressLine + "'\nexec sleep 60\n");
  tonvik::WRITEINI(startDir, stored.EncoderSet, stored.EnvSet, stored.LeechSet, stored.DiscSet);

  PrintedMessages messages;
  tonvik::SessionLauncher launcher(messages, tonvik::DefaultLauncherOptions());
  NoTones tones;
  tonvik::TMainForm form(tonvik::MainFormParts{launcher, messages, tones, places, startDir, {}, {}});
  for (const char* name : {"01 - Opening.wav", "02 - A much longer title of a song.wav", "03 - Coda.wav"})
    form.encodingList().append(places.musicDir + "wav/" + name);
  // "session" pictures the first job's session window of the running run.
  const bool saved = saveWhenPainted(
      form, args[2],
      [&] {
        form.show();
        if (running) form.BitBtnRunOnClick();
        QApplication::exec();
      },
      [&] {
        if (form.encodingRun().active()) form.MenuItem20OnClick();
      },
      session ? std::function<QWidget*()>([&] { return form.sessionWindows().window(0); }) : nullptr);
  std::filesystem::remove_all(startDir);
  return saved ? 0 : 1;
}

// The CD window over a listed disc with a track picked, idle or busy
// grabbing it. The busy picture scans and grabs with a stand-in grabber
// that lists the disc, then prints the grab's first lines and waits.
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
  const std::string startDir = scratchDir();
  if (startDir.empty()) return 1;
  tonvik::LiveSettings live;
  live.StartDir = startDir;
  tonvik::ApplyStartupDefaults(live, tonvik::ProbeDefaultPlaces());
  live.LeechSet.LeechPath = startDir;
  // The picture names the disc from its CD-Text; it asks no server.
  live.DiscSet.LookUpOnline = false;
  live.LeechSet.TempPath = startDir + "tmp/";
  std::filesystem::create_directories(live.LeechSet.TempPath);
  const char* rows[] = {"Disc: 3 tracks (3 audio, 0 data), tracks 1 to 3", "Playing time: 00:09.00, 675 sectors",
                        "Lead-out: 00:11.00, sector 675", "Source: disc image /home/ann/cd/tones.cue",
                        "Track  Start     Sector   Length    Sectors  Type",
                        "-----  --------  -------  --------  -------  -----",
                        "    1  00:02.00        0  00:03.00      225  audio",
                        "    2  00:05.00      225  00:02.00      150  audio",
                        "    3  00:07.00      375  00:04.00      300  audio"};
  std::string listing = "printf 'leech: the disc\\n";
  for (const char* row : rows) listing += std::string(row) + "\\n";
  // The disc's IDs and CD-Text, as the real grabber prints them for the tones image.
  const std::string ids =
      R"({"freedb":"0e000903","musicbrainz":"6IuFjLA2PP1S6zAMGj1CsSp0E3M-","first":1,"last":3,"leadout":825,)"
      R"("offsets":[150,375,525],"audio":[true,true,true],"cdtext":{"album":{"title":"Fixture Album",)"
      R"("performer":"Tonvik Test Band"},"tracks":{"1":{"title":"Low Tone"},"2":{"title":"Middle Tone",)"
      R"("performer":"Guest Singer"},"3":{"title":"High Tone"}}},)"
      R"("accuraterip":{"id1":"000004fb","id2":"000010b4","freedb":"0e000903","tracks":3,)"
      R"("path":"b/f/4/dBAR-003-000004fb-000010b4-0e000903.bin"},"ctdb":"0:225:375:675",)"
      R"("mcn":"0123456789012","isrc":["USTV10000001","","USTV10000003"],"pregaps":[0,0,0],)"
      R"("drive":{"vendor":"","model":"","image":true}})";
  writeScript(startDir + "leech", "if [ \"$2\" = ids ]; then printf '%s\\n' '" + ids +
                                      "'; exit 0; fi\n"
                                      "if [ \"$2\" = toc ]; then " + listing +
                                      "'; exit 0; fi\n"
                                      "printf 'Grabbing track 3: sectors 375 to 674 (00:04.00) into %sTrack_03.wav\\n' \"" +
                                      live.LeechSet.TempPath +
                                      "\"\n"
                                      "printf 'track 3:  40%%  sector 120 of 300\\n'\nexec sleep 60\n");

  PrintedMessages messages;
  tonvik::SessionLauncher launcher(messages, tonvik::DefaultLauncherOptions());
  tonvik::EncodingList encodingList;
  tonvik::QtRunTimer encodeTimer([] {});
  tonvik::QtUiThread ui;
  NoTones tones;
  NoEncodingView encodingView;
  tonvik::EncodingRun run({live, encodingList, launcher, messages, encodeTimer, ui, tones, encodingView});
  tonvik::TFormCD form({live, launcher, messages, encodingList, run, [](int) {}});
  if (!busy) {
    for (const char* row : rows) form.listing().addUnlessListed(row);
    form.listing().setTrackSelected(2, true);
    // The names as a lookup leaves them, with one title edited by hand.
    tonvik::DiscMetadata found;
    found.albumArtist = "Tonvik Test Band";
    found.albumTitle = "Fixture Album";
    found.year = "2026";
    found.genre = "Electronic";
    found.tracks[1].title = "Low Tone";
    found.tracks[2].title = "Middle Tone";
    found.tracks[2].artist = "Guest Singer";
    found.tracks[3].title = "High Tone";
    form.namesPanel()->setTracks({1, 2, 3});
    form.names().takeFound(found, "");
    form.names().setTrackField(3, tonvik::TrackField::Title, "High Tone (edit)");
    form.names().setStatus("Names from MusicBrainz: Tonvik Test Band - Fixture Album");
    // AccurateRip's entry for the disc, as the cache keeps it, and two of
    // the tracks grabbed and found accurate.
    const std::string cache = startDir + "cache/";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::filesystem::create_directories(cache + "tonvik/accuraterip");
    std::string entry("\x03\xfb\x04\x00\x00\xb4\x10\x00\x00\x03\x09\x00\x0e", 13);
    const std::uint32_t sums[] = {0x1a2b3c4d, 0x5e6f7a8b, 0x0badcafe};
    const int confidences[] = {12, 12, 9};
    for (int i = 0; i < 3; ++i) {
      entry += static_cast<char>(confidences[i]);
      for (int shift = 0; shift < 32; shift += 8) entry += static_cast<char>((sums[i] >> shift) & 0xff);
      entry += std::string(4, '\0');
    }
    std::ofstream(cache + "tonvik/accuraterip/dBAR-003-000004fb-000010b4-0e000903.bin", std::ios::binary) << entry;
    std::filesystem::create_directories(cache + "tonvik/ctdb");
    std::ofstream(cache + "tonvik/ctdb/6IuFjLA2PP1S6zAMGj1CsSp0E3M-.xml")
        << R"(<?xml version="1.0" encoding="utf-8"?><ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#">)"
           R"(<entry confidence="4" crc32="0badf00d" id="4711" npar="8" stride="5880" toc="0:225:375:675"/></ctdb>)";
    if (const auto facts = tonvik::ReadDiscFacts(ids).facts) form.proof().discKnown(*facts);
    for (int track = 1; track <= 2; ++track) {
      char lines[256];
      std::snprintf(lines, sizeof lines,
                    "track %d: paranoia: reads 225 verifies 225 jitter 0 fixups 0 skips 0\n"
                    "track %d: checksums: arv1 00000000 arv2 %08x crc32 00000000 ctdb 00000000/0 frame450 -\n",
                    track, track, sums[track - 1]);
      form.proof().trackGrabbed(track, live.LeechSet.TempPath + "Track_0" + std::to_string(track) + ".wav", lines);
    }
  }
  // Once the stand-in has listed the disc, track 3 is picked and grabbed.
  QTimer grabWhenListed;
  QObject::connect(&grabWhenListed, &QTimer::timeout, &form, [&] {
    if (form.listing().count() < std::size(rows)) return;
    grabWhenListed.stop();
    form.listing().setTrackSelected(3, true);
    form.ButtonCloseOnClick();
  });
  const bool saved = saveWhenPainted(
      form, args[2],
      [&] {
        form.show();
        if (busy) {
          form.BitBtn1OnClick();
          grabWhenListed.start(50);
        }
        QApplication::exec();
      },
      [&] { form.MenuItem10OnClick(); });
  std::filesystem::remove_all(startDir);
  return saved ? 0 : 1;
}

// The dialog that asks which of several releases a disc is.
int releasesShot(const QStringList& args) {
  if (args.size() < 3) return usage();
  auto release = [](const char* title, const char* year, const char* country, const char* label, const char* format,
                    int discs, int disc) {
    tonvik::ReleaseMatch match;
    match.artist = "Tonvik Test Band";
    match.title = title;
    match.year = year;
    match.country = country;
    match.label = label;
    match.format = format;
    match.discCount = discs;
    match.discNumber = disc;
    return match;
  };
  tonvik::ReleaseChoiceDialog dialog({release("Fixture Album", "2026", "GB", "Loopback Records", "CD", 1, 1),
                                      release("Fixture Album (Deluxe Edition)", "2027", "DE", "Replay Music",
                                              "Enhanced CD", 2, 1),
                                      release("Fixture Album", "2026", "JP", "Loopback Japan", "CD", 1, 1)});
  return saveWhenPainted(dialog, args[2], [&] {
           dialog.show();
           QApplication::exec();
         })
             ? 0
             : 1;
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
  else if (args[1] == "releases")
    result = releasesShot(args);
  else
    return usage();
  if (result == 1) std::fputs("window_shot: cannot save the picture\n", stderr);
  return result;
}
