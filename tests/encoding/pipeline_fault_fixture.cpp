/*
 * Runs real encoder processes under a test's control and checks what they leave behind. Starts
 * pass through PidsOfSessions, which notes each encoder's pid under its input, while step() plays
 * the event loop on the calling thread. The constructor prepares the settings and directories,
 * startRun() begins the run, and the stepping functions carry it on. problems() then compares
 * files, live process groups and window calls with what must hold.
 */
#include "tests/encoding/pipeline_fault_fixture.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

#include "encoding/encoder_job.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/proc_stat.h"
#include "tests/wait_until.h"

namespace tonvik::test {

namespace fs = std::filesystem;

// Files the pid under the command's first argument, so pidOf() needs exactly that string. A start
// that returned pid 0 is not recorded, and a later start on the same input replaces the earlier
// pid.
EncoderSessionStart PidsOfSessions::StartEncoderSession(const SessionCommand& command, const std::string& title,
                                                        bool fullScreen, bool background, bool idle) {
  const EncoderSessionStart started = real_.StartEncoderSession(command, title, fullScreen, background, idle);
  if (started.pid != 0 && !command.args.empty()) {
    // Taken only after the real start has returned, so the mutex guards just the map and is not
    // held while a process is launched.
    std::lock_guard lock(mutex_);
    byInput_[command.args.front()] = started.pid;
  }
  return started;
}

pid_t PidsOfSessions::pidOf(const std::string& input) const {
  std::lock_guard lock(mutex_);
  const auto found = byInput_.find(input);
  return found == byInput_.end() ? 0 : found->second;
}

// Counts distinct inputs: starting the same one again leaves the number unchanged.
std::size_t PidsOfSessions::starts() const {
  std::lock_guard lock(mutex_);
  return byInput_.size();
}

std::set<pid_t> PidsOfSessions::all() const {
  std::lock_guard lock(mutex_);
  std::set<pid_t> pids;
  for (const auto& [input, pid] : byInput_) pids.insert(pid);
  return pids;
}


std::vector<pid_t> LiveProcessesInGroups(const std::set<pid_t>& groups) {
  std::vector<pid_t> live;
  for (const auto& [pid, stat] :
       ProcessesWhere([&](const ProcStat& s) { return s.state != 'Z' && groups.contains(s.group); }))
    live.push_back(pid);
  return live;
}

PipelineRig::PipelineRig() {
  ::setenv("REAL_L3ENC", L3ENC_PATH, 1);
  // Lives outside the rig, so a stop from an earlier test in this process would otherwise carry
  // over.
  RunStopped = false;
  settings.StartDir = dir.path();
  settings.EncoderSet.EncoderPath = STAND_IN_ENCODER;
  outDir = dir.path() + "mp3/";
  settings.EnvSet.OutPath = outDir;
  // Has to follow the setting of OutPath; mp3Of() builds its paths from OutPathSlashed.
  settings.EnvSet.DeriveOutPathSlashed();
  fs::create_directory(outDir);
  panel.MainFormOnActivate(false);
}

PipelineRig::Input PipelineRig::wav(const std::string& name, double seconds) {
  const std::string path = dir.path() + name;
  writeWav(path, tone(44100, 2, seconds), 2, 44100);
  return {path, seconds};
}

std::string PipelineRig::mp3Of(const Input& input) const {
  return Mp3PathFor(input.path, settings.EnvSet.OutPathSlashed);
}

void PipelineRig::startRun(int jobsAtOnce, bool erase) {
  settings.EnvSet.EncoderJobs = jobsAtOnce;
  settings.EnvSet.EraseAfterEncoding = erase;
  // The answer must be waiting before the click, since the confirmation is asked for within it.
  if (erase) messages.answerNext(true);
  encoding.BitBtnRunOnClick();
}

// Queued UI work goes first, so the timer check already sees its effects, and idleness is read
// last.
bool PipelineRig::step() {
  ui.runPending();
  if (timer.isActive()) encoding.TimerCheckOnTimer();
  return !encoding.active();
}

// Only the condition or the 120 seconds end the wait; the result of step() is not used, so a run
// gone idle does not.
bool PipelineRig::stepUntil(const std::function<bool()>& condition) {
  return WaitUntil([&] {
    step();
    return condition();
  }, std::chrono::seconds(120));
}

bool PipelineRig::runToIdle() {
  return WaitUntil([&] { return step(); }, std::chrono::seconds(120));
}

// The length must match exactly: 0.5 seconds at the 44.1 kHz that wav() writes has to give 22050
// samples per channel, so a truncated but readable MP3 does not pass.
bool PipelineRig::wholeMp3(const Input& input) const {
  const Mp3Contents mp3 = probeMp3(mp3Of(input));
  return mp3.valid && mp3.framesPerChannel() == static_cast<long long>(input.seconds * 44100);
}

std::vector<std::string> PipelineRig::failureTexts() const {
  std::vector<std::string> texts;
  for (const RecordingMessages::Shown& shown : messages.shown())
    if (!shown.question) texts.push_back(shown.text);
  return texts;
}

std::string PipelineRig::problems(const std::vector<Input>& inputs, const std::set<std::string>& gone) {
  std::string found;
  for (const Input& input : inputs) {
    // Inputs in `gone` are exempt here only; the check for a broken MP3 below still covers them.
    if (!gone.contains(input.path) && !fs::exists(input.path) && !wholeMp3(input))
      found += input.path + ": erased, but its MP3 is not whole\n";
    if (fs::exists(mp3Of(input)) && !wholeMp3(input)) found += input.path + ": a broken MP3 under the final name\n";
  }
  // Polled rather than looked at once, because killed processes take a moment to disappear.
  if (!WaitUntil([&] { return LiveProcessesInGroups(sessions.all()).empty(); }))
    found += "left running: " + ::testing::PrintToString(LiveProcessesInGroups(sessions.all())) + "\n";
  if (encoding.active()) found += "the run is still active\n";
  // No ENABLEUI and a second one are both reported.
  if (const auto enables = std::count(view.calls.begin(), view.calls.end(), "ENABLEUI"); enables != 1)
    found += "the window was enabled " + std::to_string(enables) + " times\n";
  return found;
}

void PipelineRig::expectNothingLostAndIdle(const std::vector<Input>& inputs, const std::set<std::string>& gone) {
  EXPECT_EQ(problems(inputs, gone), "");
}

}  // namespace tonvik::test
