// The encoding run on scripted sessions: a list of inputs in a directory
// of its own, a timer the test ticks, and a UI-thread queue it empties.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "encoding/encoding_run.h"
#include "outside/encoder_interface.h"
#include "sessions/stop_flags.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

// Holds one encoding run in a temporary directory of its own, where nothing moves until the test
// asks. Inputs are added first; run() then clicks the button and performs the first queued UI
// call, which starts the first job. After that tick() lets the run notice the sessions the test
// has ended.
inline const std::string kGoodReport = std::string("encoding...\n") + kEncoderBanner + "\n\n";

class EncodingRunTest : public ::testing::Test {
protected:
  EncodingRunTest() {
    settings.StartDir = dir.path();
    settings.EncoderSet.EncoderPath = "l3enc";
    settings.EnvSet.OutPath = dir.path() + "mp3/";
    settings.EnvSet.DeriveOutPathSlashed();
    settings.RunParam.Bitrate = 128000;
    // The flag is no member of the fixture, so a test that leaves it true would hand that on to
    // the next.
    RunStopped = false;
  }

  std::string addInput(const std::string& name) {
    const std::string path = dir.path() + name;
    WriteFile(path, "RIFF");
    list.append(path);
    return path;
  }
  void run() {
    encoding.BitBtnRunOnClick();
    ASSERT_TRUE(ui.runNext()) << "the first job is started from the worker";
  }
  void tick() {
    if (timer.isActive()) encoding.TimerCheckOnTimer();
  }
  std::string inputOfLastStart() { return sessions.starts.back().command.args.at(0); }

  TempDir dir;
  LiveSettings settings;
  EncodingList list;
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  FakeTimer timer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView view;
  RecordingWindows windows;
  // Declared last, so everything passed in is constructed before it and destroyed after it.
  EncodingRun encoding{{settings, list, sessions, messages, timer, ui, tones, view, &windows}};
};

}  // namespace tonvik::test
