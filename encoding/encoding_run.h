// The encoding run: works through the encoding list from the top, one
// encoder session per entry, polled by the 2-second check timer; judges
// each job by the encoder's report, removes the finished entry (erasing
// its input when asked) and starts the next, until the list is empty, a
// job fails or the user stops. UI thread; the first job of a run is
// started from a short-lived worker thread, which touches no widget.
//
// The run remembers the entry of the job it started, so whatever the user
// does to the list meanwhile, only the input of a job that ended with the
// banner is ever erased, and no other entry is skipped or removed.
#pragma once

#include <optional>
#include <string>
#include <thread>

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

class EncodingRun {
public:
  explicit EncodingRun(EncodingRunParts parts) : p_(parts) {}
  ~EncodingRun();
  EncodingRun(const EncodingRun&) = delete;
  EncodingRun& operator=(const EncodingRun&) = delete;

  // Run. Ignored while a run is active.
  void BitBtnRunOnClick();
  void TimerCheckOnTimer();
  // "Stop Encoding", "Now": the list stays as it is.
  void MenuItem20OnClick();
  // "Stop Encoding", "On Song Completed": only the running job's entry stays.
  void MenuItem21OnClick();
  // Exit: true when the user confirmed.
  bool BitBtnExitOnClick();

  bool active() const { return p_.timer.isActive() || launching_; }
  const std::string& CommandLine() const { return commandLine_; }
  const std::string& EncoderSwitches() const { return encoderSwitches_; }

private:
  struct PreparedJob;
  PreparedJob prepareJob();
  // Starts the prepared job's session; safe off the UI thread.
  std::uint16_t launch(const PreparedJob& prepared);
  void StartJob();
  void firstJobStarted(std::uint16_t session);
  // Removes the job's entry, erasing its input first when asked and the
  // run was not stopped. False when the input could not be erased.
  bool DELETEENCODEDFILE();
  LastTwoLines readReport() const;
  void showFailureReport(const LastTwoLines& report);
  void endWithError();

  EncodingRunParts p_;
  std::optional<EntryId> job_;
  std::string commandLine_;
  std::string encoderSwitches_;
  bool launching_ = false;
  bool stopWhenLaunched_ = false;
  std::thread worker_;
};

}  // namespace tonvik
