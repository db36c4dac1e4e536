// The encoding run: works through the encoding list from the top, one
// encoder session per entry, polled by the 2-second check timer; judges
// each job by the encoder's report, removes the finished entry (erasing
// its input when asked) and starts the next, until the list is empty, a
// job fails or the user stops. UI thread; the first job of a run is
// started from a short-lived worker thread, which touches no widget.
//
// The run remembers the entry of the job it started, so whatever the user
// does to the list meanwhile, only the input of a job that ended with the
// banner is ever erased, and no other entry is skipped or removed. It also
// remembers the MP3s its jobs wrote and never starts a job that would
// overwrite one of them.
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

#include "encoding/encoding_list.h"
#include "encoding/run_seams.h"
#include "outside/report_lines.h"
#include "sessions/message_boxes.h"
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
  // is the running job's.
  void sessionEnded(std::uint16_t session);
  // "Stop Encoding", "Now": the list stays as it is.
  void MenuItem20OnClick();
  // "Stop Encoding", "On Song Completed": only the running job's entry stays.
  void MenuItem21OnClick();
  // Exit: true when the user confirmed.
  bool BitBtnExitOnClick();

  // A run is going, being started, or waiting for the erase question.
  bool active() const { return p_.timer.isActive() || launching_ || asking_; }
  const std::string& CommandLine() const { return commandLine_; }
  const std::string& EncoderSwitches() const { return encoderSwitches_; }

  // For the progress row, while active(): the jobs running now, oldest
  // first; the list's length when Run was pressed; how many jobs of this
  // run have ended with the banner.
  std::vector<RunningJob> runningJobs() const;
  std::size_t entriesAtRun() const { return entriesAtRun_; }
  std::size_t jobsDone() const { return jobsDone_; }

private:
  struct PreparedJob;
  // False when the erase question was answered with the list emptied
  // meanwhile.
  bool askAboutErasing();
  PreparedJob prepareJob();
  // Starts the prepared job's session; safe off the UI thread.
  std::uint16_t launch(const PreparedJob& prepared);
  void StartJob();
  void jobLaunched(std::uint16_t session, bool firstJob);
  void judgeEndedJob(std::uint16_t session);
  void endRun();
  // Removes the job's entry, erasing its input first when asked and the
  // run was not stopped. The text of a failed erase, or nothing.
  std::optional<std::string> DELETEENCODEDFILE();
  LastTwoLines readReport() const;
  std::string failureReport(const LastTwoLines& report, int signal) const;
  void endWithError();

  EncodingRunParts p_;
  std::optional<EntryId> job_;
  std::string jobMp3_;
  RunningJob running_;
  std::size_t entriesAtRun_ = 0;
  std::size_t jobsDone_ = 0;
  // MP3 -> input, for every job of this run that ended with the banner.
  std::map<std::string, std::string> writtenThisRun_;
  std::string commandLine_;
  std::string encoderSwitches_;
  bool launching_ = false;
  bool stopWhenLaunched_ = false;
  bool asking_ = false;
  std::thread worker_;
};

}  // namespace tonvik
