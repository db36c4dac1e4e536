// The encoding run with the real launcher and the built l3enc, found
// beside the running program as Tonvik finds it, writing into mp3/ of a
// fresh directory; only the check timer and the UI thread are driven by
// the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "encoding/encoding_run.h"
#include "encoding/switch_panel.h"
#include "sessions/session_launcher.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {

class RealEncodingRig : public ::testing::Test {
protected:
  RealEncodingRig() {
    settings.EncoderSet.EncoderPath = "l3enc";  // found beside the running program
    startIn(dir);
    panel.MainFormOnActivate(false);
  }

  // The run's start directory, with the MP3s in its mp3/.
  void startIn(const TempDir& startDir) {
    settings.StartDir = startDir.path();
    settings.EnvSet.OutPath = startDir.path() + "mp3/";
    settings.EnvSet.DeriveOutPathSlashed();
    std::filesystem::create_directory(settings.EnvSet.OutPath);
  }

  // Plays the UI thread and the check timer until the run is over;
  // `eachRound` looks at the run after each round.
  void runToTheEnd(std::chrono::seconds atMost = std::chrono::seconds(180),
                   const std::function<void()>& eachRound = {}) {
    encoding.BitBtnRunOnClick();
    ASSERT_TRUE(WaitUntil([&] {
      ui.runPending();
      if (timer.isActive()) encoding.TimerCheckOnTimer();
      if (eachRound) eachRound();
      return !encoding.active();
    }, atMost));
  }

  TempDir dir;
  LiveSettings settings;
  SwitchPanel panel{settings.EncoderSet, settings.RunParam};
  EncodingList list;
  RecordingMessages messages;
  SessionLauncher launcher{messages, LauncherBeside(L3ENC_PATH)};
  FakeTimer timer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView view;
  EncodingRun encoding{{settings, list, launcher, messages, timer, ui, tones, view}};
};

}  // namespace tonvik::test
