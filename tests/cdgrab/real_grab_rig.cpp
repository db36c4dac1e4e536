/*
 * Builds a disc image in a temporary directory, points the settings at it and drives the grab loop
 * and the encoder by calling their timer handlers by hand. A test scans, then starts a grab, then
 * waits with untilIdle; nothing moves on in between unless the handlers are called. The process
 * helpers look only at direct children of the test process.
 */
#include "real_grab_rig.h"

#include <algorithm>
#include <unistd.h>

#include "tests/launcher_beside.h"
#include "tests/proc_stat.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace fs = std::filesystem;


std::vector<ChildProcess> LiveChildren() {
  std::vector<ChildProcess> live;
  const pid_t self = ::getpid();
  for (const auto& [pid, stat] :
       ProcessesWhere([self](const ProcStat& s) { return s.parent == self && s.state != 'Z' && s.state != 'X'; }))
    live.push_back({pid, stat.name});
  return live;
}

pid_t ChildNamed(const std::string& name) {
  const pid_t self = ::getpid();
  const auto found = ProcessesWhere([&](const ProcStat& s) { return s.parent == self && s.name == name; });
  return found.empty() ? 0 : found.front().first;
}


// Members are built in the order the class declares them, whatever this list says: the messages
// before the launcher, and both before the encoder and the loop that are handed them.
RealGrabRig::RealGrabRig(const fixtures::ImageSpec& image)
    : image_(image),
      launcher(messages, LauncherBeside(LEECH_BINARY)),
      encoding({settings, encodingList, launcher, messages, encodeTimer, ui, tones, encodingView}),
      loop({settings, listing, launcher, messages, scanTimer, grabTimer, view, encodingList, encoding}) {
  fixtures::writeImage(image_, dir.path() + "disc");
  ApplyStartupDefaults(settings, {"l3enc", LauncherBeside(LEECH_BINARY).exeDir, dir.path() + "mp3/", dir.path() + "tmp/",
                                  this->image() + ".cue"});
  settings.StartDir = dir.path();
  settings.EnvSet.Beep = false;
  settings.RunParam.Bitrate = 128000;
  // Both paths were set by the defaults above. The directories must exist before namesIn lists
  // them, as iterating a missing one throws.
  fs::create_directories(settings.LeechSet.TempPath);
  fs::create_directories(settings.EnvSet.OutPath);
  // Not a member of the rig, so a value left by an earlier rig in this process would carry over.
  RunStopped = false;
}

bool RealGrabRig::untilIdle() {
  return WaitUntil([&] {
    // Each pass runs the queued UI work, then only those timers that are active at that moment, as
    // a handler may start or stop one. It gives up after 180 seconds.
    ui.runPending();
    if (scanTimer.isActive()) loop.LeechScanTimerOnTimer();
    if (grabTimer.isActive()) loop.LeechGrabTimerOnTimer();
    if (encodeTimer.isActive()) encoding.TimerCheckOnTimer();
    return !loop.busy() && !encoding.active();
  }, std::chrono::seconds(180));
}

bool RealGrabRig::scan() {
  loop.BitBtn1OnClick();
  return untilIdle() && loop.TracksListed();
}

void RealGrabRig::startGrab(std::initializer_list<int> tracks) {
  for (int t : tracks) listing.setTrackSelected(t, true);
  loop.ButtonCloseOnClick();
}

std::string RealGrabRig::wav(int track) const {
  return settings.LeechSet.TempPath + view.base + (track < 10 ? "_0" : "_") + std::to_string(track) + ".wav";
}

std::string RealGrabRig::mp3(int track) const {
  // Uses the base name whole, while EncodedFileName cuts it at the first dot; the two agree for a
  // base without one, such as Track.
  return settings.EnvSet.OutPath + view.base + (track < 10 ? "_0" : "_") + std::to_string(track) + ".mp3";
}

std::vector<std::string> RealGrabRig::namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tonvik::test
