#include "encoding/encoding_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "encoding/encoder_job.h"
#include "outside/encoder_interface.h"
#include "sessions/stop_flags.h"
#include "settings/short_string.h"

namespace tonvik {

struct EncodingRun::PreparedJob {
  EncoderJob job;
  bool fullScreen;
  bool background;
  bool idle;
};

EncodingRun::~EncodingRun() {
  if (worker_.joinable()) worker_.join();
}

void EncodingRun::BitBtnRunOnClick() {
  if (active()) return;
  if (p_.list.empty()) {
    p_.messages.Inform("Encoding List is empty!");
    return;
  }
  TEnvSet& env = p_.settings.EnvSet;
  if (env.EraseAfterEncoding && !p_.view.autoEncodeSelected() &&
      !p_.messages.AskYesNo("Are you sure you want to ERASE ALL input files after encoding?")) {
    env.EraseAfterEncoding = false;
    p_.view.setEraseChecked(false);
  }
  p_.view.DISABLEUI();
  for (std::size_t i = 0; i < p_.list.count(); ++i) p_.list.setSelected(i, false);

  // The worker only starts the process: selecting the entry and starting
  // the timer stay on the UI thread.
  PreparedJob first = prepareJob();
  launching_ = true;
  stopWhenLaunched_ = false;
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this, first = std::move(first)] {
    RunStopped = false;
    p_.ui.post([this, session = launch(first)] { firstJobStarted(session); });
  });
}

void EncodingRun::firstJobStarted(std::uint16_t session) {
  launching_ = false;
  p_.settings.RunParam.EncoderSession = session;
  if (stopWhenLaunched_) {
    // "Now" came while the first job was still starting.
    RunStopped = true;
    job_.reset();
    if (session != 0) p_.sessions.StopSession(session);
    return;
  }
  p_.timer.start(kCheckIntervalMs);
}

EncodingRun::PreparedJob EncodingRun::prepareJob() {
  p_.list.setSelected(0, true);
  job_ = p_.list.idAt(0);
  LiveSettings& s = p_.settings;
  PreparedJob prepared{BuildEncoderJob(p_.list.entry(0), s.EncoderSet, s.EnvSet, s.RunParam, s.StartDir),
                       s.EnvSet.FullScreen, s.EnvSet.Background, s.EnvSet.LowPriority};
  commandLine_ = prepared.job.command.text;
  encoderSwitches_ = prepared.job.switches;
  return prepared;
}

std::uint16_t EncodingRun::launch(const PreparedJob& prepared) {
  return p_.sessions
      .StartEncoderSession(prepared.job.command, prepared.job.title, prepared.fullScreen, prepared.background,
                           prepared.idle)
      .session;
}

void EncodingRun::StartJob() {
  p_.settings.RunParam.EncoderSession = launch(prepareJob());
}

LastTwoLines EncodingRun::readReport() const {
  // A report that cannot be read holds no banner: the job counts as failed.
  const auto lines = ReadReportFile(p_.settings.StartDir + kEncoderReportFile);
  return lines ? LastTwoOf(*lines) : LastTwoLines{};
}

void EncodingRun::showFailureReport(const LastTwoLines& report) {
  p_.messages.Inform(CutShortString("Command Line:\n\r" + commandLine_ + "\n\rEncoder reports:\n\r" + report.prev +
                                    "\n\r" + report.last));
}

bool EncodingRun::DELETEENCODEDFILE() {
  const std::optional<std::size_t> index = job_ ? p_.list.indexOf(*job_) : std::nullopt;
  job_.reset();
  // The user may have removed the job's entry meanwhile: then there is
  // nothing to remove, and no other entry takes its place.
  if (!index) return true;
  const std::string input = p_.list.entry(*index);
  if (p_.settings.EnvSet.EraseAfterEncoding && !RunStopped && std::remove(input.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    p_.list.remove(*index);
    p_.messages.Inform(CutShortString("Cannot erase " + input + ": " + std::strerror(error)));
    return false;
  }
  p_.list.remove(*index);
  return true;
}

void EncodingRun::endWithError() {
  p_.view.ENABLEUI();
  p_.timer.stop();
  RunStopped = true;
}

void EncodingRun::TimerCheckOnTimer() {
  if (!p_.sessions.SessionEnded(p_.settings.RunParam.EncoderSession)) return;

  if (job_ && !RunStopped) {  // a job has just ended
    const LastTwoLines report = readReport();
    if (!EncoderSucceeded(report)) {
      endWithError();
      showFailureReport(report);
      DELETEENCODEDFILE();
      return;
    }
    if (!DELETEENCODEDFILE()) {
      endWithError();
      return;
    }
    if (!p_.list.empty()) StartJob();
    return;
  }

  // Nothing is running any more: the last job was done (entries added
  // since then wait for the next run), or a start failed.
  p_.view.ENABLEUI();
  p_.timer.stop();
  const LastTwoLines report = readReport();
  if (!EncoderSucceeded(report)) {
    RunStopped = true;
    showFailureReport(report);
  }
  DELETEENCODEDFILE();
  if (p_.settings.EnvSet.Beep) p_.tones.play(kEndOfRunTones);
}

void EncodingRun::MenuItem20OnClick() {
  if (!active()) return;
  if (launching_) {
    stopWhenLaunched_ = true;
  } else {
    p_.timer.stop();
    p_.sessions.StopSession(p_.settings.RunParam.EncoderSession);
    job_.reset();
  }
  RunStopped = true;
  p_.view.ENABLEUI();
}

void EncodingRun::MenuItem21OnClick() {
  if (!active()) return;
  const bool timerWasRunning = p_.timer.isActive();
  p_.timer.stop();
  for (std::size_t i = p_.list.count(); i-- > 0;)
    if (!job_ || p_.list.idAt(i) != *job_) p_.list.remove(i);
  if (timerWasRunning) p_.timer.start(kCheckIntervalMs);
}

bool EncodingRun::BitBtnExitOnClick() {
  return p_.messages.AskYesNo("Are you sure you want to end encoding and exit?");
}

}  // namespace tonvik
