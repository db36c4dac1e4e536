#include "bench/gui/window_run.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "base/platform_places.h"
#include "bench/gui/process_cpu.h"
#include "bench/pipeline/encoder_spans.h"
#include "bench/pipeline/quiet_parts.h"
#include "bench/pipeline/watched_sessions.h"
#include "encoding/main_form.h"
#include "encoding/switch_panel.h"
#include "sessions/session_launcher.h"
#include "settings/settings_file.h"

namespace tonvik::bench {
namespace {

constexpr int kBenchKbps = 128;
// How often the bench looks whether the run has ended: often enough to
// add little to the wall time, seldom enough to add nothing to the CPU.
constexpr int kIdlePollMs = 5;

template <typename Widget>
Widget& child(TMainForm& form, const char* name) {
  auto* found = form.findChild<Widget*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("the main window has no ") + name);
  return *found;
}

// tonvik.ini as the settings dialog would save it with everything at its
// default but the output directory, the job count and no tones.
void writeSettings(const WindowRunRequest& request, const DefaultPlaces& places) {
  LiveSettings stored;
  ApplyStartupDefaults(stored, places);
  stored.EnvSet.OutPath = request.workDir + "mp3/";
  stored.EnvSet.EncoderJobs = request.jobs;
  stored.EnvSet.Beep = false;
  stored.EnvSet.EraseAfterEncoding = false;
  std::filesystem::create_directories(stored.EnvSet.OutPath);
  if (const IniWriteResult written = WRITEINI(request.workDir, stored.EncoderSet, stored.EnvSet, stored.LeechSet, stored.DiscSet);
      !written.ok)
    throw std::runtime_error(written.error);
}

// The switch panel as a user leaves it for WAVs at 128 kbit/s.
void setSwitches(TMainForm& form) {
  auto& bitRate = child<QSlider>(form, "TrackBarBR");
  for (int position = 0; position <= kLastBitratePosition; ++position)
    if (KbpsForPosition(position) == kBenchKbps) bitRate.setValue(position);
  if (auto& riff = child<QCheckBox>(form, "CheckBoxMSRIFF"); !riff.isChecked()) riff.click();
  if (auto& erase = child<QCheckBox>(form, "CheckBoxErase"); erase.isChecked()) erase.click();
}

}  // namespace

WindowRunResult TimeWindowRun(const WindowRunRequest& request) {
  const DefaultPlaces places{"l3enc", ExecutableDir(), request.workDir, request.workDir, "/dev/sr0"};
  writeSettings(request, places);

  KeptMessages messages;
  NoTones tones;
  SessionLauncher launcher{messages, DefaultLauncherOptions()};
  WatchedSessions sessions{launcher};
  SettingsFormSeams seams;
  seams.listDrives = [] { return std::vector<std::string>{}; };
  QStringList chosen;
  for (const std::string& wav : request.wavs) chosen << QFile::decodeName(QByteArray::fromStdString(wav));
  TMainForm form(MainFormParts{sessions, messages, tones, places, request.workDir, seams,
                               [&chosen](QWidget*) { return chosen; }});
  form.show();
  setSwitches(form);
  child<QAction>(form, "MenuItem1").trigger();
  // The box's layout and first paint are the adding's, not the run's.
  QCoreApplication::processEvents();

  WindowRunResult result;
  result.entriesAdded = form.encodingList().count();
  QEventLoop loop;
  QTimer idle;
  QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
    if (!form.encodingRun().active()) loop.quit();
  });
  QTimer::singleShot(std::chrono::milliseconds(request.limit), &loop, [&] {
    result.timedOut = true;
    loop.quit();
  });
  const double cpuBefore = OwnCpuMs();
  const Clock::time_point clicked = Clock::now();
  child<QPushButton>(form, "BitBtnRun").click();
  idle.start(kIdlePollMs);
  loop.exec();
  result.wallMs = MsBetween(clicked, Clock::now());
  result.cpuMs = OwnCpuMs() - cpuBefore;
  idle.stop();
  if (result.timedOut) form.MenuItem20OnClick();

  result.entriesLeft = form.encodingList().count();
  result.encoders = sessions.spans().size();
  result.peakJobs = sessions.peakAtOnce();
  result.messages = messages.texts;
  return result;
}

}  // namespace tonvik::bench
