// The CD window's grab loop wired to the real launcher, the real leech and
// the real l3enc, for the tests that put faults in its way; the test plays
// the timers and the UI thread. Also what the tests read in /proc about the
// programs this test process has started.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "cdgrab/grab_loop.h"
#include "disc_images.h"
#include "sessions/session_launcher.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

class GrabRigView : public GrabView {
public:
  void ENABLEUI() override {}
  void DISABLEUI() override {}
  void setCaption(const std::string&) override {}
  std::string baseName() const override { return base; }
  AfterGrab afterGrabMode() const override { return mode; }
  bool allTracksChosen() const override { return false; }
  std::string base = "Track";
  AfterGrab mode = AfterGrab::AddToEncodingList;
};

// The children of this process that are still alive (not zombies), with
// the name the kernel gives each.
struct ChildProcess {
  pid_t pid = 0;
  std::string name;
};
std::vector<ChildProcess> LiveChildren();
// The child of that name, alive or a zombie not yet reaped; 0 if none.
pid_t ChildNamed(const std::string& name);

class RealGrabRig {
public:
  explicit RealGrabRig(const fixtures::ImageSpec& image);

  // Plays the timers of both windows until the CD window and the encoder
  // are idle; false when they never got there.
  bool untilIdle();
  // Scan; true when the tracks were listed.
  bool scan();
  // Selects the tracks and presses Leech, without waiting.
  void startGrab(std::initializer_list<int> tracks);

  std::string image() const { return dir.path() + "disc/" + image_.name; }
  std::string wav(int track) const;
  std::string mp3(int track) const;
  // The names in a directory, sorted.
  static std::vector<std::string> namesIn(const std::string& directory);

  fixtures::ImageSpec image_;
  TempDir dir;
  LiveSettings settings;
  TrackListing listing;
  EncodingList encodingList;
  RecordingMessages messages;
  SessionLauncher launcher;
  FakeTimer scanTimer, grabTimer, encodeTimer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView encodingView;
  GrabRigView view;
  EncodingRun encoding;
  GrabLoop loop;
};

}  // namespace tonvik::test
