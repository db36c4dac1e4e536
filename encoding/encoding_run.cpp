#include "encoding/encoding_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "encoding/encoder_job.h"
#include "outside/encoder_interface.h"
#include "sessions/stop_flags.h"
#include "settings/short_string.h"

namespace tonvik {
namespace {

// "mp3//a.mp3" and "mp3/./a.mp3" are one file.
std::string sameFileKey(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

struct EncodingRun::PreparedJob {
  EncoderJob job;
  bool fullScreen;
  bool background;
  bool idle;
};

EncodingRun::~EncodingRun() {
  if (worker_.joinable()) worker_.join();
}

bool EncodingRun::askAboutErasing() {
  TEnvSet& env = p_.settings.EnvSet;
  if (!env.EraseAfterEncoding || p_.view.autoEncodeSelected()) return true;
  asking_ = true;
  const bool yes = p_.messages.AskYesNo("Are you sure you want to ERASE ALL input files after encoding?");
  asking_ = false;
  if (!yes) {
    env.EraseAfterEncoding = false;
    p_.view.setEraseChecked(false);
  }
  if (p_.list.empty()) {
    p_.messages.Inform("Encoding List is empty!");
    return false;
  }
  return true;
}

void EncodingRun::BitBtnRunOnClick() {
  if (active()) return;
  if (p_.list.empty()) {
    p_.messages.Inform("Encoding List is empty!");
    return;
  }
  if (!askAboutErasing()) return;
  p_.view.DISABLEUI();
  for (std::size_t i = 0; i < p_.list.count(); ++i) p_.list.setSelected(i, false);
  writtenThisRun_.clear();
  entriesAtRun_ = p_.list.count();
  jobsDone_ = 0;
  RunStopped = false;  // the worker clears it too, but the UI may look first

  // The worker only starts the process: selecting the entry and starting
  // the timer stay on the UI thread.
  PreparedJob first = prepareJob();
  launching_ = true;
  stopWhenLaunched_ = false;
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this, first = std::move(first)] {
    RunStopped = false;
    p_.ui.post([this, session = launch(first)] { jobLaunched(session, true); });
  });
}

void EncodingRun::jobLaunched(std::uint16_t session, bool firstJob) {
  launching_ = false;
  p_.settings.RunParam.EncoderSession = session;
  if (stopWhenLaunched_) {
    // "Now" came while the job was still starting.
    stopWhenLaunched_ = false;
    job_.reset();
    if (session != 0) p_.sessions.StopSession(session);
    return;
  }
  if (firstJob) p_.timer.start(kCheckIntervalMs);
  // Started from the worker, the job may have ended, and been told of,
  // before the run knew its session.
  if (session != 0 && p_.sessions.SessionEnded(session)) p_.ui.post([this, session] { sessionEnded(session); });
}

EncodingRun::PreparedJob EncodingRun::prepareJob() {
  p_.list.setSelected(0, true);
  job_ = p_.list.idAt(0);
  LiveSettings& s = p_.settings;
  PreparedJob prepared{BuildEncoderJob(p_.list.entry(0), s.EncoderSet, s.EnvSet, s.RunParam, s.StartDir),
                       s.EnvSet.FullScreen, s.EnvSet.Background, s.EnvSet.LowPriority};
  commandLine_ = prepared.job.command.text;
  encoderSwitches_ = prepared.job.switches;
  jobMp3_ = sameFileKey(prepared.job.outputPath);
  running_ = {p_.list.entry(0), prepared.job.progressPath};
  return prepared;
}

std::uint16_t EncodingRun::launch(const PreparedJob& prepared) {
  return p_.sessions
      .StartEncoderSession(prepared.job.command, prepared.job.title, prepared.fullScreen, prepared.background,
                           prepared.idle)
      .session;
}

void EncodingRun::StartJob() {
  const PreparedJob prepared = prepareJob();
  if (const auto earlier = writtenThisRun_.find(jobMp3_); earlier != writtenThisRun_.end()) {
    // Two entries named alike up to their first dot: encoding this one
    // would replace the MP3 of one that may already be erased. It stays
    // on the list, its input untouched.
    const std::string entry = p_.list.entry(0);
    job_.reset();
    p_.list.setSelected(0, false);
    endWithError();
    p_.messages.Inform(CutShortString("Cannot encode " + entry + ": its MP3 " + prepared.job.outputPath +
                                      " was made from " + earlier->second + " in this run!"));
    return;
  }
  launching_ = true;
  stopWhenLaunched_ = false;
  jobLaunched(launch(prepared), false);
}

LastTwoLines EncodingRun::readReport() const {
  // A report that cannot be read holds no banner: the job counts as failed.
  return ReadLastTwoLines(p_.settings.StartDir + kEncoderReportFile).value_or(LastTwoLines{});
}

std::string EncodingRun::failureReport(const LastTwoLines& report, int signal) const {
  std::string text;
  if (signal != 0)
    text = "Encoder stopped by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")!\n\r";
  text += "Command Line:\n\r" + commandLine_ + "\n\rEncoder reports:\n\r" + report.prev + "\n\r" + report.last;
  return CutShortString(text);
}

std::optional<std::string> EncodingRun::DELETEENCODEDFILE() {
  const std::optional<std::size_t> index = job_ ? p_.list.indexOf(*job_) : std::nullopt;
  job_.reset();
  // The user may have removed the job's entry meanwhile: then there is
  // nothing to remove, and no other entry takes its place.
  if (!index) return std::nullopt;
  const std::string input = p_.list.entry(*index);
  p_.list.remove(*index);
  if (p_.settings.EnvSet.EraseAfterEncoding && !RunStopped && std::remove(input.c_str()) != 0 && errno != ENOENT)
    return CutShortString("Cannot erase " + input + ": " + std::strerror(errno));
  return std::nullopt;
}

void EncodingRun::endWithError() {
  p_.view.ENABLEUI();
  p_.timer.stop();
  RunStopped = true;
}

void EncodingRun::TimerCheckOnTimer() {
  // A tick left over from before the timer stopped, or one that arrives
  // while a box opened by a job start is showing, has nothing to do.
  if (!p_.timer.isActive() || launching_) return;
  const std::uint16_t session = p_.settings.RunParam.EncoderSession;
  if (!p_.sessions.SessionEnded(session)) return;
  if (job_ && !RunStopped)
    judgeEndedJob(session);
  else
    endRun();
}

void EncodingRun::sessionEnded(std::uint16_t session) {
  if (session != 0 && session == p_.settings.RunParam.EncoderSession) TimerCheckOnTimer();
}

void EncodingRun::judgeEndedJob(std::uint16_t session) {
  const LastTwoLines report = readReport();
  // Killed, crashed or cut off by a file-size limit: whatever the report
  // says, the MP3 is not whole.
  const int signal = p_.sessions.SessionSignal(session);
  if (signal != 0 || !EncoderSucceeded(report)) {
    endWithError();
    DELETEENCODEDFILE();  // the run is stopped: the input stays
    p_.messages.Inform(failureReport(report, signal));
    return;
  }
  const auto index = p_.list.indexOf(*job_);
  writtenThisRun_[jobMp3_] = index ? p_.list.entry(*index) : std::string("an entry removed since");
  ++jobsDone_;
  if (const auto eraseFailure = DELETEENCODEDFILE()) {
    endWithError();
    p_.messages.Inform(*eraseFailure);
    return;
  }
  // The last job done: nothing more to wait for.
  if (p_.list.empty())
    endRun();
  else
    StartJob();
}

// Nothing is running any more: the last job was done (entries added since
// then wait for the next run), or a start failed.
void EncodingRun::endRun() {
  const LastTwoLines report = readReport();
  const bool failed = !EncoderSucceeded(report);
  if (failed) RunStopped = true;
  p_.view.ENABLEUI();
  p_.timer.stop();
  DELETEENCODEDFILE();  // only an entry whose start failed is left; it is kept
  if (failed) p_.messages.Inform(failureReport(report, 0));
  if (p_.settings.EnvSet.Beep) p_.tones.play(kEndOfRunTones);
}

void EncodingRun::MenuItem20OnClick() {
  if (!active() || asking_) return;
  p_.timer.stop();
  RunStopped = true;
  p_.view.ENABLEUI();
  if (launching_) {
    stopWhenLaunched_ = true;  // stopped as soon as its start returns
    return;
  }
  job_.reset();
  p_.sessions.StopSession(p_.settings.RunParam.EncoderSession);
}

void EncodingRun::MenuItem21OnClick() {
  // While draining, or after a failed start, no job is running: the
  // entries added meanwhile wait for the next run.
  if (!active() || asking_ || !job_ || RunStopped) return;
  const bool timerWasRunning = p_.timer.isActive();
  p_.timer.stop();
  for (std::size_t i = p_.list.count(); i-- > 0;)
    if (p_.list.idAt(i) != *job_) p_.list.remove(i);
  if (timerWasRunning) p_.timer.start(kCheckIntervalMs);
}

std::vector<RunningJob> EncodingRun::runningJobs() const {
  if (!job_ || launching_ || RunStopped) return {};
  return {running_};
}

bool EncodingRun::BitBtnExitOnClick() {
  return p_.messages.AskYesNo("Are you sure you want to end encoding and exit?");
}

}  // namespace tonvik
