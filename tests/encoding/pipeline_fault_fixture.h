// The encoding run with the real launcher and real programs, for the fault
// tests: the encoder is tests/encoding/stand_in_encoder.sh, which becomes
// the real l3enc unless the input's name asks it to misbehave. The test
// ticks the timer and empties the UI queue; the launcher's word on each end
// moves the run as the windows' does. Checks what must hold after any fault.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "encoding/encoding_run.h"
#include "encoding/switch_panel.h"
#include "sessions/session_launcher.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stop_mid_write.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

// The real launcher, passed through, remembering the pid of every
// encoder it started by its input, so a test can kill one or look for
// what is left of it.
class PidsOfSessions : public SessionControl {
public:
  explicit PidsOfSessions(SessionControl& real) : real_(real) {}

  EncoderSessionStart StartEncoderSession(const SessionCommand& command, const std::string& title, bool fullScreen,
                                          bool background, bool idle) override;
  std::uint16_t StartLeechSession(const SessionCommand& command, const std::string& title) override {
    return real_.StartLeechSession(command, title);
  }
  bool SessionEnded(std::uint16_t session) override { return real_.SessionEnded(session); }
  int SessionSignal(std::uint16_t session) override { return real_.SessionSignal(session); }
  void StopSession(std::uint16_t session) override { real_.StopSession(session); }
  int AddSessionEndedListener(SessionEndedCallback onSessionEnded) override {
    return real_.AddSessionEndedListener(std::move(onSessionEnded));
  }
  void RemoveSessionEndedListener(int listener) override { real_.RemoveSessionEndedListener(listener); }

  // 0 while no encoder has been started on the input.
  pid_t pidOf(const std::string& input) const;
  std::size_t starts() const;
  std::set<pid_t> all() const;

private:
  SessionControl& real_;
  mutable std::mutex mutex_;
  std::map<std::string, pid_t> byInput_;
};

// Live (not zombie) processes in the process groups led by these pids:
// each session is a group of its own, so this finds a stand-in's children
// too.
std::vector<pid_t> LiveProcessesInGroups(const std::set<pid_t>& groups);

// Everything a run needs, in a fresh directory of its own; plain, so that
// a forked child can build one of its own as another user.
class PipelineRig {
public:
  PipelineRig();
  virtual ~PipelineRig() = default;

  struct Input {
    std::string path;
    double seconds;
  };
  // A stereo tone of that length, 44.1 kHz; the name tells the stand-in
  // what to do.
  Input wav(const std::string& name, double seconds);
  std::string mp3Of(const Input& input) const;
  void startRun(int jobsAtOnce, bool erase);
  // One round of what the window's event loop does; true once idle.
  bool step();
  // Rounds until the condition holds, or until the run is idle (false
  // when a generous time has passed first).
  bool stepUntil(const std::function<bool()>& condition);
  bool runToIdle();

  bool wholeMp3(const Input& input) const;
  std::vector<std::string> failureTexts() const;
  // What holds whatever went wrong: every input either still there or
  // erased with its MP3 whole, no MP3 under a final name that is not
  // whole, no encoder left, the run idle and its window enabled once.
  // `gone` lists inputs the test itself took away. problems() says what
  // did not hold, one line each, for a check made in a child process.
  std::string problems(const std::vector<Input>& inputs, const std::set<std::string>& gone = {});
  void expectNothingLostAndIdle(const std::vector<Input>& inputs, const std::set<std::string>& gone = {});

  TempDir dir;
  std::string outDir;
  LiveSettings settings;
  SwitchPanel panel{settings.EncoderSet, settings.RunParam};
  EncodingList list;
  RecordingMessages messages;
  SessionLauncher launcher{messages, LauncherBeside(L3ENC_PATH)};
  PidsOfSessions sessions{launcher};
  FakeTimer timer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView view;
  EncodingRun encoding{{settings, list, sessions, messages, timer, ui, tones, view}};
  SessionEndsPosted told{sessions, ui, [this](std::uint16_t session) { encoding.sessionEnded(session); }};
};

class PipelineRun : public ::testing::Test, public PipelineRig {};

}  // namespace tonvik::test
