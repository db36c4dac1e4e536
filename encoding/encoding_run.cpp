#include "encoding/encoding_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/short_string.h"
#include "encoding/encoder_job.h"
#include "encoding/failure_report.h"
#include "encoding/mp3_directory.h"
#include "outside/encoder_interface.h"
#include "outside/part_name.h"
#include "sessions/stop_flags.h"

namespace tonvik {
namespace {

// The MP3's path in a line of the run's own above a failure report: enough
// to know it by, short enough to leave room for what the encoder said.
constexpr std::size_t kAddedPathLength = 80;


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

int EncodingRun::jobsAtOnce() const {
  // The file's reader and the dialog keep it within the cores.
  return std::max(1, p_.settings.EnvSet.EncoderJobs);
}

void EncodingRun::BitBtnRunOnClick() {
  if (active()) return;
  if (p_.list.empty()) {
    p_.messages.Inform("Encoding List is empty!");
    return;
  }
  if (!askAboutErasing()) return;
  if (const auto why = makeMp3Directory(0)) {
    // Nothing has started: the run ends before its first job, which stays.
    RunStopped = true;
    p_.messages.Inform(*why);
    return;
  }
  p_.view.DISABLEUI();
  for (std::size_t i = 0; i < p_.list.count(); ++i) p_.list.setSelected(i, false);
  jobs_.clear();
  writtenThisRun_.clear();
  failure_.reset();
  startFailure_.reset();
  keptInputs_.clear();
  entriesAtRun_ = p_.list.count();
  jobsDone_ = 0;
  RunStopped = false;  // the worker clears it too, but the UI may look first

  // The worker only starts the process: selecting the entry and starting
  // the timer stay on the UI thread.
  PreparedJob first = prepareJob(0);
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
  const auto started = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return !job.launched; });
  if (stopWhenLaunched_) {
    // "Now" came while the job was still starting.
    stopWhenLaunched_ = false;
    if (started != jobs_.end()) jobs_.erase(started);
    if (session != 0) p_.sessions.StopSession(session);
    return;
  }
  if (started != jobs_.end()) {
    started->session = session;
    started->launched = true;
    if (session != 0 && p_.windows)
      p_.windows->carry(started->slot, started->title, started->progressPath, p_.settings.EnvSet.FullScreen,
                        p_.settings.EnvSet.Background);
  }
  if (firstJob) {
    p_.timer.start(kCheckIntervalMs);
    fillSlots();
  }
  // Started from the worker, the job may have ended, and been told of,
  // before the run knew its session.
  if (session != 0 && p_.sessions.SessionEnded(session)) p_.ui.post([this, session] { sessionEnded(session); });
}

bool EncodingRun::holdsEntry(EntryId entry) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.entry == entry; });
}

std::optional<std::size_t> EncodingRun::nextWaitingEntry() const {
  for (std::size_t i = 0; i < p_.list.count(); ++i)
    if (!holdsEntry(p_.list.idAt(i))) return i;
  return std::nullopt;
}

int EncodingRun::freeSlot() const {
  // The lowest slot no running job holds: with one job at a time that is
  // always "stderr.tmp", as it always was.
  for (int slot = 0;; ++slot)
    if (std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.slot == slot; })) return slot;
}

EncodingRun::PreparedJob EncodingRun::prepareJob(std::size_t index) {
  p_.list.setSelected(index, true);
  LiveSettings& s = p_.settings;
  Job job;
  job.entry = p_.list.idAt(index);
  job.slot = freeSlot();
  job.entryText = p_.list.entry(index);
  PreparedJob prepared{BuildEncoderJob(job.entryText, s.EncoderSet, s.EnvSet, s.RunParam, s.StartDir, job.slot,
                                       p_.list.outputAt(index)),
                       s.EnvSet.FullScreen, s.EnvSet.Background, s.EnvSet.LowPriority};
  job.mp3Key = Mp3Key(prepared.job.outputPath);
  job.outputPath = prepared.job.outputPath;
  job.partPath = partPathFor(job.outputPath);
  job.inputBefore = StampOf(job.entryText);
  job.outputBefore = StampOf(job.outputPath);
  job.partBefore = StampOf(job.partPath);
  job.reportPath = prepared.job.reportPath;
  job.progressPath = prepared.job.progressPath;
  job.commandLine = prepared.job.command.text;
  job.title = prepared.job.title;
  commandLine_ = prepared.job.command.text;
  encoderSwitches_ = prepared.job.switches;
  jobs_.push_back(std::move(job));
  return prepared;
}

std::optional<std::string> EncodingRun::makeMp3Directory(std::size_t index) const {
  const std::string& entry = p_.list.entry(index);
  const std::string mp3 = Mp3PathOf(entry, p_.list.outputAt(index), p_.settings.EnvSet.OutPathSlashed);
  if (auto why = MakeMp3Directory(mp3)) return CutShortString("Cannot encode " + entry + ": " + *why);
  return std::nullopt;
}

std::uint16_t EncodingRun::launch(const PreparedJob& prepared) {
  return p_.sessions
      .StartEncoderSession(prepared.job.command, prepared.job.title, prepared.fullScreen, prepared.background,
                           prepared.idle)
      .session;
}

void EncodingRun::fillSlots() {
  while (!RunStopped && !failure_ && p_.timer.isActive() && jobs_.size() < static_cast<std::size_t>(jobsAtOnce())) {
    const std::optional<std::size_t> next = nextWaitingEntry();
    if (!next || !StartJob(*next)) return;
  }
}

bool EncodingRun::StartJob(std::size_t index) {
  const std::string entry = p_.list.entry(index);
  const std::string mp3 = Mp3PathOf(entry, p_.list.outputAt(index), p_.settings.EnvSet.OutPathSlashed);
  const std::string mp3Key = Mp3Key(mp3);
  if (const auto earlier = writtenThisRun_.find(mp3Key); earlier != writtenThisRun_.end()) {
    // Two entries named alike up to their first dot: encoding this one
    // would replace the MP3 of one that may already be erased. It stays
    // on the list, its input untouched.
    failRun(CutShortString("Cannot encode " + entry + ": its MP3 " + mp3 + " was made from " + earlier->second +
                           " in this run!"));
    return false;
  }
  // A running job writes that MP3 just now: this entry waits for it to
  // end, and is then refused as above.
  if (std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.mp3Key == mp3Key; })) return false;
  if (auto why = makeMp3Directory(index)) {
    // The entry stays on the list with its input, for a run once the
    // folder can be made.
    failRun(std::move(*why));
    return false;
  }
  const PreparedJob prepared = prepareJob(index);
  launching_ = true;
  stopWhenLaunched_ = false;
  jobLaunched(launch(prepared), false);
  return true;
}

EncodingRun::Job* EncodingRun::jobOfSession(std::uint16_t session) {
  for (Job& job : jobs_)
    if (job.launched && job.session == session) return &job;
  return nullptr;
}

std::string EncodingRun::failureReport(const Job& job, const LastTwoLines& report, int signal, bool noMp3) const {
  std::string added;
  if (signal != 0)
    added = "Encoder stopped by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")!\n\r";
  else if (noMp3)
    added = "Encoder wrote no MP3 to " + ShortenInTheMiddle(job.outputPath, kAddedPathLength) + "!\n\r";
  return FailureReportText(added, job.commandLine, job.entryText, report.prev, report.last);
}

std::optional<std::string> EncodingRun::DELETEENCODEDFILE(const Job& job, bool erase) {
  const std::optional<std::size_t> index = p_.list.indexOf(job.entry);
  // The user may have removed the job's entry meanwhile: then there is
  // nothing to remove, and no other entry takes its place.
  if (!index) return std::nullopt;
  const std::string input = p_.list.entry(*index);
  p_.list.remove(*index);
  if (!erase || !p_.settings.EnvSet.EraseAfterEncoding || RunStopped) return std::nullopt;
  // The MP3 is of what the encoder read: a file that grew, shrank, was
  // written to or replaced since then is not what it holds.
  if (const std::optional<std::string> why = ChangedSince(input, job.inputBefore)) {
    keptInputs_.push_back("Not erased: " + input + ": " + *why + ".");
    return std::nullopt;
  }
  if (std::remove(input.c_str()) != 0 && errno != ENOENT)
    return CutShortString("Cannot erase " + input + ": " + std::strerror(errno));
  return std::nullopt;
}

void EncodingRun::removeFailedOutput(const Job& job) const {
  // An encoder that writes straight to its output and then dies leaves a
  // broken MP3 under the final name, which would pass for a good one; one
  // killed outright leaves its part. A file that was there before and is
  // untouched (l3enc keeps an older MP3 on a failure) is the user's and stays.
  RemoveWhatTheJobMade(job.outputPath, job.outputBefore);
  RemoveWhatTheJobMade(job.partPath, job.partBefore);
}

void EncodingRun::failRun(std::string report) {
  if (!failure_) failure_ = std::move(report);
}

void EncodingRun::TimerCheckOnTimer() {
  // A tick left over from before the timer stopped, or one that arrives
  // while a box opened by a job start is showing, has nothing to do.
  if (!p_.timer.isActive() || launching_) return;
  // Only the jobs running when the tick came are judged in it: a start
  // that fails in this tick ends the run at the next one, as it always did.
  std::vector<EntryId> running;
  for (const Job& job : jobs_)
    if (job.launched) running.push_back(job.entry);
  for (;;) {
    if (!p_.timer.isActive() || launching_) return;
    const auto ended = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) {
      return job.launched && std::find(running.begin(), running.end(), job.entry) != running.end() &&
             p_.sessions.SessionEnded(job.session);
    });
    if (ended == jobs_.end()) break;
    const Job job = *ended;
    jobs_.erase(ended);
    if (job.session == 0)
      dropStartFailedJob(job);
    else if (job.windowClosed)
      dropStoppedJob(job);
    else
      judgeEndedJob(job);
    goOn();
  }
  if (jobs_.empty()) goOn();
}

void EncodingRun::sessionEnded(std::uint16_t session) {
  if (session != 0 && jobOfSession(session)) TimerCheckOnTimer();
}

void EncodingRun::judgeEndedJob(const Job& job) {
  // A report that cannot be read holds no banner: the job counts as failed.
  const LastTwoLines report = ReadLastTwoLines(job.reportPath).value_or(LastTwoLines{});
  // Killed, crashed or cut off by a file-size limit: whatever the report
  // says, the MP3 is not whole.
  const int signal = p_.sessions.SessionSignal(job.session);
  const std::optional<std::size_t> index = p_.list.indexOf(job.entry);
  // The banner alone proves nothing of the file: an encoder that speaks
  // the interface may say it and write nothing, and the input would then
  // be erased with no MP3 to show for it.
  const bool claimed = signal == 0 && EncoderSucceeded(report);
  std::error_code ignored;
  const bool noMp3 = claimed && (!std::filesystem::is_regular_file(job.outputPath, ignored) ||
                                 std::filesystem::file_size(job.outputPath, ignored) == 0);
  if (!claimed || noMp3) {
    removeFailedOutput(job);
    if (!failure_) {
      DELETEENCODEDFILE(job, false);  // its input stays
      failure_ = failureReport(job, report, signal, noMp3);
    } else if (index) {
      // Only the first failure is shown: a later one keeps its entry, so
      // no failed input leaves the list without a word.
      p_.list.setSelected(*index, false);
    }
    return;
  }
  writtenThisRun_[job.mp3Key] = index ? p_.list.entry(*index) : std::string("an entry removed since");
  ++jobsDone_;
  if (auto eraseFailure = DELETEENCODEDFILE(job, true)) failRun(std::move(*eraseFailure));
}

void EncodingRun::dropStartFailedJob(const Job& job) {
  // The launcher has said why and stopped the run; the entry leaves the
  // list with its input, and the report the start left is shown at the end.
  const LastTwoLines report = ReadLastTwoLines(job.reportPath).value_or(LastTwoLines{});
  if (!EncoderSucceeded(report) && !startFailure_) startFailure_ = failureReport(job, report, 0);
  DELETEENCODEDFILE(job, false);
}

void EncodingRun::jobWindowClosed(int slot) {
  const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) {
    return job.slot == slot && job.launched && job.session != 0 && !job.windowClosed;
  });
  // A job that has just ended on its own is judged as usual.
  if (job == jobs_.end() || p_.sessions.SessionEnded(job->session)) return;
  job->windowClosed = true;
  // Its end is judged at the tick that sees it, like any other.
  p_.sessions.StopSession(job->session);
}

void EncodingRun::dropStoppedJob(const Job& job) {
  // As with "Now": nothing of it passes for done, the entry stays on the
  // list and its input where it is; no new job starts.
  removeFailedOutput(job);
  if (const std::optional<std::size_t> index = p_.list.indexOf(job.entry)) p_.list.setSelected(*index, false);
  failRun(CutShortString("Encoding of " + job.entryText + " stopped: its session window was closed."));
}

void EncodingRun::goOn() {
  if (!p_.timer.isActive() || launching_) return;  // stopped, ended, or a start under way
  fillSlots();
  if (jobs_.empty() && p_.timer.isActive() && !launching_) finishRun();
}

// Nothing runs any more: the last job was done (entries added since then
// wait for the next run), a job failed, or a start failed.
void EncodingRun::finishRun() {
  p_.view.ENABLEUI();
  p_.timer.stop();
  closeWindows();
  if (failure_) {
    RunStopped = true;
    p_.messages.Inform(*std::exchange(failure_, std::nullopt));
    tellKeptInputs();
    return;
  }
  if (startFailure_) {
    RunStopped = true;
    p_.messages.Inform(*std::exchange(startFailure_, std::nullopt));
  }
  tellKeptInputs();
  if (p_.settings.EnvSet.Beep) p_.tones.play(kEndOfRunTones);
}

void EncodingRun::closeWindows() {
  if (p_.windows) p_.windows->closeAll();
}

void EncodingRun::tellKeptInputs() {
  if (keptInputs_.empty()) return;
  std::string text;
  for (const std::string& line : std::exchange(keptInputs_, {})) text += (text.empty() ? "" : "\n\r") + line;
  p_.messages.Inform(CutShortString(text));
}

void EncodingRun::stopRunningJobs() {
  // The run forgets its jobs before any stop can show a box.
  std::vector<std::uint16_t> sessions;
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (job->launched) {
      if (job->session != 0) sessions.push_back(job->session);
      job = jobs_.erase(job);
    } else {
      ++job;  // still starting: stopped as soon as its start returns
    }
  }
  if (launching_) stopWhenLaunched_ = true;
  // With several jobs, one may have just ended (or end while another is
  // being stopped), its end not yet judged: stopping it would only add a
  // "Cannot stop it!" box per such job. So each is looked at just before
  // its stop. A single job is stopped as it always was.
  const bool several = sessions.size() > 1;
  for (const std::uint16_t session : sessions)
    if (!several || !p_.sessions.SessionEnded(session)) p_.sessions.StopSession(session);
}

void EncodingRun::MenuItem20OnClick() {
  if (!active() || asking_) return;
  p_.timer.stop();
  RunStopped = true;
  p_.view.ENABLEUI();
  std::optional<std::string> unseenFailure = std::exchange(failure_, std::nullopt);
  stopRunningJobs();
  closeWindows();
  // A job that failed while others ran has not been reported yet.
  if (unseenFailure) p_.messages.Inform(*unseenFailure);
  tellKeptInputs();
}

void EncodingRun::MenuItem21OnClick() {
  // While draining, or after a failed start, no job is running: the
  // entries added meanwhile wait for the next run.
  if (!active() || asking_ || jobs_.empty() || RunStopped) return;
  const bool timerWasRunning = p_.timer.isActive();
  p_.timer.stop();
  for (std::size_t i = p_.list.count(); i-- > 0;) {
    if (!holdsEntry(p_.list.idAt(i))) p_.list.remove(i);
  }
  if (timerWasRunning) p_.timer.start(kCheckIntervalMs);
}

std::vector<RunningJob> EncodingRun::runningJobs() const {
  std::vector<RunningJob> running;
  if (!p_.timer.isActive() || RunStopped) return running;
  for (const Job& job : jobs_)
    if (job.launched && job.session != 0) running.push_back({job.entryText, job.progressPath});
  return running;
}

bool EncodingRun::BitBtnExitOnClick() {
  return p_.messages.AskYesNo("Are you sure you want to end encoding and exit?");
}

}  // namespace tonvik
