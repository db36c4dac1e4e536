// One encoding run through the real main window, as a user makes it: the
// settings file written beforehand with the program's defaults (so each
// job runs in a foreground window session), the WAVs added through "Add
// File On List", 128 kbit/s and "MS RIFF input" set on the switch panel,
// erasing off, Run clicked, and the event loop left to run until the run
// is idle again. The window, the launcher and l3enc are the real ones; only
// message boxes are kept instead of shown and no tones play. Needs a
// QApplication on a real display; UI thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace tonvik::bench {

struct WindowRunRequest {
  std::vector<std::string> wavs;
  std::string workDir;  // ends in "/": tonvik.ini and the start directory, MP3s in mp3/
  int jobs = 1;         // "Encoder jobs at once"
  std::chrono::seconds limit{3600};
};

struct WindowRunResult {
  double wallMs = 0;  // Run clicked to the run idle
  double cpuMs = 0;   // this process's CPU time over the same span
  bool timedOut = false;
  std::size_t entriesAdded = 0;
  std::size_t entriesLeft = 0;
  std::size_t encoders = 0;  // sessions started
  int peakJobs = 0;          // the most encoders alive at once
  std::vector<std::string> messages;  // every box the window would have shown
};

WindowRunResult TimeWindowRun(const WindowRunRequest& request);

}  // namespace tonvik::bench
