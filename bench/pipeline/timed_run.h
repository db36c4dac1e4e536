// One encoding run as the main window makes it, timed: the WAVs on the
// list, "MS RIFF input" at 128 kbit/s, Run clicked, and Qt's event loop left
// to the run's QTimer, the launcher's end notices and the queued calls
// until the idle appearance comes back. Wired as TMainForm wires the run,
// so keep the two in step. Needs a QCoreApplication; UI thread.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bench/pipeline/encoder_spans.h"

namespace tonvik::bench {

struct PipelineRequest {
  std::vector<std::string> wavs;
  std::string workDir;      // ends in "/": the run's StartDir, MP3s in mp3/
  std::string encoderPath;  // as EncoderPath holds it: "l3enc" or a path
  std::string encoderDir;   // where a bare encoder name is found first, ends in "/"
  std::chrono::seconds limit{3600};
  int jobs = 1;  // "Encoder jobs at once"
};

struct PipelineResult {
  Clock::time_point clicked;  // Run
  Clock::time_point idle;     // the run's end: ENABLEUI
  bool timedOut = false;
  std::vector<EncoderSpan> encoders;
  int unwatchedEncoders = 0;
  int peakJobs = 0;  // the most encoders alive at once
  std::vector<std::string> messages;  // every box the run showed
  std::size_t entriesLeft = 0;
  std::string lastCommandLine;  // as the failure report would show it
};

PipelineResult TimeEncodingRun(const PipelineRequest& request);

}  // namespace tonvik::bench
