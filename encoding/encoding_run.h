// The encoding run: works through the encoding list from the top, one
// encoder session per entry, polled by the 2-second check timer; judges
// each job by the encoder's report, removes the finished entry (erasing
// its input when asked) and starts the next, until the list is empty, a
// job fails or the user stops. UI thread; the first job of a run is
// started from a short-lived worker thread, which touches no widget.
//
// With "Encoder jobs at once" above 1, up to that many entries from the
// top run at the same time, each with its own report file; each is judged
// when its own session ends. A failure starts no new job: the running
// ones end and are judged as usual, then the failure is reported and the
// run ends.
//
// The run remembers the entry of each job it started, so whatever the
// user does to the list meanwhile, only the input of a job that ended
// with the banner and a non-empty MP3 at its output is ever erased, and
// no other entry is skipped or removed. Even then the input is erased only
// if it is still the file the job started on, unchanged: a WAV still being
// copied into place, or replaced meanwhile, stays. A failed job's file at
// the output name, and its part file, go, unless they were there before
// and are untouched. It also
// remembers the MP3s its jobs wrote and never starts a job that would
// overwrite one of them, or one a running job is writing.
//
// A message box runs the event loop, so a tick or a call from the CD
// window can arrive while one is open: every handler puts the run's state
// in order (timer, flags, entries) before it shows a box, and a tick that
// comes while a job is being started, or after the timer was stopped, does
// nothing. The launcher's word that a session has ended runs the same tick
// at once; the timer stays for a launcher that cannot tell.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/message_boxes.h"
#include "base/run_seams.h"
#include "encoding/encoding_list.h"
#include "encoding/job_files.h"
#include "encoding/run_windows.h"
#include "outside/report_lines.h"
#include "sessions/session_control.h"
#include "settings/settings_startup.h"

namespace tonvik {

struct EncodingRunParts {
  LiveSettings& settings;
  EncodingList& list;
  SessionControl& sessions;
  MessageBoxes& messages;
  RunTimer& timer;
  UiThread& ui;
  TonePlayer& tones;
  EncodingView& view;
  // None: the jobs run with no window to show them.
  JobWindows* windows = nullptr;
};

inline constexpr int kCheckIntervalMs = 2000;

// A job of the run whose encoder is running, for the window's progress
// row: its entry and the file its progress line is copied to.
struct RunningJob {
  std::string entry;
  std::string progressPath;
};

class EncodingRun {
public:
  explicit EncodingRun(EncodingRunParts parts) : p_(parts) {}
  ~EncodingRun();
  EncodingRun(const EncodingRun&) = delete;
  EncodingRun& operator=(const EncodingRun&) = delete;

  // Run. Ignored while a run is active.
  void BitBtnRunOnClick();
  void TimerCheckOnTimer();
  // The launcher says a session has ended: the check tick, now, when it
  // is one of the run's jobs.
  void sessionEnded(std::uint16_t session);
  // "Stop Encoding", "Now": every running job stopped, the list as it is.
  void MenuItem20OnClick();
  // "Stop Encoding", "On Song Completed": only the running jobs' entries
  // stay, and they finish.
  void MenuItem21OnClick();
  // Exit: true when the user confirmed.
  bool BitBtnExitOnClick();
  // The user closed the session window of a slot: its job is stopped, and
  // the run ends as after a failure, the job's input kept and its entry
  // left on the list.
  void jobWindowClosed(int slot);

  // A run is going, being started, or waiting for the erase question.
  bool active() const { return p_.timer.isActive() || launching_ || asking_; }
  // The command line and switches of the job started last.
  const std::string& CommandLine() const { return commandLine_; }
  const std::string& EncoderSwitches() const { return encoderSwitches_; }

  // For the progress row, while active(): the jobs running now, oldest
  // first; the list's length when Run was pressed; how many jobs of this
  // run have ended with the banner.
  std::vector<RunningJob> runningJobs() const;
  std::size_t entriesAtRun() const { return entriesAtRun_; }
  std::size_t jobsDone() const { return jobsDone_; }

private:
  struct Job {
    EntryId entry = 0;
    int slot = 0;
    std::uint16_t session = 0;  // 0: not started yet, or its start failed
    bool launched = false;
    std::string entryText;
    std::string mp3Key;
    std::string outputPath;
    std::string partPath;
    // What was at the input, the output and its part when the job started:
    // the input is erased only if it is still that file, untouched, and a
    // failed job removes only what it made.
    std::optional<FileStamp> inputBefore;
    std::optional<FileStamp> outputBefore;
    std::optional<FileStamp> partBefore;
    std::string reportPath;
    std::string progressPath;
    std::string commandLine;
    std::string title;
    bool windowClosed = false;  // stopped because the user closed its window
  };
  struct PreparedJob;

  // False when the erase question was answered with the list emptied
  // meanwhile.
  bool askAboutErasing();
  int jobsAtOnce() const;
  // The first entry from the top that no job is encoding, if any.
  std::optional<std::size_t> nextWaitingEntry() const;
  // A job of the run, running or being started, encodes this entry.
  bool holdsEntry(EntryId entry) const;
  int freeSlot() const;
  PreparedJob prepareJob(std::size_t index);
  // Makes the folder of the entry's MP3 when it is missing; why not, or
  // nothing.
  std::optional<std::string> makeMp3Directory(std::size_t index) const;
  // Starts the prepared job's session; safe off the UI thread.
  std::uint16_t launch(const PreparedJob& prepared);
  void jobLaunched(std::uint16_t session, bool firstJob);
  // Starts jobs for waiting entries until every slot is taken, unless the
  // run is stopped or has failed.
  void fillSlots();
  // False when no job was started: the entry is refused, or waits for a
  // running job that writes the same MP3.
  bool StartJob(std::size_t index);
  Job* jobOfSession(std::uint16_t session);
  void judgeEndedJob(const Job& job);
  void dropStartFailedJob(const Job& job);
  void dropStoppedJob(const Job& job);
  void failRun(std::string report);
  // After a job has left: more jobs, or the end of the run once none runs.
  void goOn();
  void finishRun();
  // One box for the inputs kept because they changed under their job.
  void tellKeptInputs();
  void stopRunningJobs();
  void closeWindows();
  // Removes the job's entry, erasing its input first when asked and the
  // run was not stopped, and the input is the very file the job read. The
  // text of a failed erase, or nothing; an input kept because it changed
  // is noted for the run's end.
  std::optional<std::string> DELETEENCODEDFILE(const Job& job, bool erase);
  // noMp3: the encoder said the banner but left no MP3 at its output.
  std::string failureReport(const Job& job, const LastTwoLines& report, int signal, bool noMp3 = false) const;
  void removeFailedOutput(const Job& job) const;

  EncodingRunParts p_;
  std::vector<Job> jobs_;  // oldest first
  // MP3 -> input, for every job of this run that ended with the banner.
  std::map<std::string, std::string> writtenThisRun_;
  // The first failure of this run, shown once no job runs any more.
  std::optional<std::string> failure_;
  // A failed start's report, shown at the run's end, which keeps its tones.
  std::optional<std::string> startFailure_;
  // Why inputs of jobs that were done were not erased, one line each,
  // shown at the run's end.
  std::vector<std::string> keptInputs_;
  std::string commandLine_;
  std::string encoderSwitches_;
  std::size_t entriesAtRun_ = 0;
  std::size_t jobsDone_ = 0;
  bool launching_ = false;
  bool stopWhenLaunched_ = false;
  bool asking_ = false;
  std::thread worker_;
};

}  // namespace tonvik
