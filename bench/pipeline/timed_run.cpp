#include "bench/pipeline/timed_run.h"

#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "bench/pipeline/quiet_parts.h"
#include "bench/pipeline/watched_sessions.h"
#include "encoding/encoding_run.h"
#include "encoding/switch_panel.h"
#include "sessions/session_launcher.h"
#include "settings/settings_startup.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

namespace tonvik::bench {
namespace {

constexpr int kBenchKbps = 128;

// The switch panel as a user leaves it for WAVs: "MS RIFF input" checked
// and the track bar at 128 kbit/s.
void setSwitches(SwitchPanel& panel) {
  for (int position = 0; position <= kLastBitratePosition; ++position)
    if (KbpsForPosition(position) == kBenchKbps) panel.trackBarPosition = position;
  panel.riffInput = true;
  panel.MainFormOnActivate(false);
}

}  // namespace

PipelineResult TimeEncodingRun(const PipelineRequest& request) {
  LiveSettings settings;
  settings.StartDir = request.workDir;
  settings.EncoderSet.EncoderPath = request.encoderPath;
  settings.EnvSet.OutPath = request.workDir + "mp3/";
  settings.EnvSet.DeriveOutPathSlashed();
  settings.EnvSet.EncoderJobs = request.jobs;
  std::filesystem::create_directories(settings.EnvSet.OutPath);
  SwitchPanel panel{settings.EncoderSet, settings.RunParam};
  setSwitches(panel);

  EncodingList list;
  for (const std::string& wav : request.wavs) list.append(wav);

  PipelineResult result;
  KeptMessages messages;
  SessionLauncherOptions options;
  options.exeDir = request.encoderDir;
  SessionLauncher launcher{messages, options};
  WatchedSessions sessions{launcher};
  NoTones tones;
  QEventLoop loop;
  RunEndView view([&] {
    result.idle = Clock::now();
    loop.quit();
  });

  // As in the main window: the run is made after the timer and the UI
  // thread it uses, and goes before them.
  std::unique_ptr<EncodingRun> run;
  QtRunTimer timer([&] { run->TimerCheckOnTimer(); });
  QtUiThread ui;
  run = std::make_unique<EncodingRun>(EncodingRunParts{settings, list, sessions, messages, timer, ui, tones, view});
  // Also as in the main window: the launcher's word that a session ended
  // comes on its own thread and reaches the run on this one.
  const int listener =
      sessions.AddSessionEndedListener([&run, poster = ui.poster()](std::uint16_t session) mutable {
        poster.post([&run, session] { run->sessionEnded(session); });
      });

  QTimer::singleShot(0, &loop, [&] {
    result.clicked = Clock::now();
    run->BitBtnRunOnClick();
  });
  QTimer::singleShot(std::chrono::milliseconds(request.limit), &loop, [&] {
    result.timedOut = true;
    loop.quit();
  });
  loop.exec();
  if (result.timedOut) run->MenuItem20OnClick();
  result.lastCommandLine = run->CommandLine();
  sessions.RemoveSessionEndedListener(listener);
  run.reset();

  result.encoders = sessions.spans();
  result.unwatchedEncoders = sessions.unwatched();
  result.peakJobs = sessions.peakAtOnce();
  result.messages = messages.texts;
  result.entriesLeft = list.count();
  return result;
}

}  // namespace tonvik::bench
