// gui_bench: one encoding run through Tonvik's real main window, for
// bench/gui_vs_lame.sh. Prints one line of key=value pairs, or a reason on
// standard error and exit status 1:
//
//   gui_bench run [--jobs N] WORKDIR WAVDIR    every WAVDIR/*.wav, in name order
//
// Needs a display (QT_QPA_PLATFORM=xcb and DISPLAY): the session windows
// and the list box are drawn as a user would see them.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/gui/window_run.h"
#include "bench/pipeline/bench_files.h"

namespace fs = std::filesystem;
using namespace tonvik;
using namespace tonvik::bench;

namespace {

int usage() {
  std::cerr << "usage: gui_bench run [--jobs N] WORKDIR WAVDIR\n";
  return 2;
}

int fail(const std::string& why) {
  std::cerr << "gui_bench: " << why << "\n";
  return 1;
}

std::vector<std::string> wavsIn(const fs::path& dir) {
  std::vector<std::string> wavs;
  for (const fs::directory_entry& file : fs::directory_iterator(dir))
    if (file.path().extension() == ".wav") wavs.push_back(fs::absolute(file.path()).string());
  std::sort(wavs.begin(), wavs.end());
  return wavs;
}

// Everything the run must have done for its time to count.
std::string whatWentWrong(const WindowRunRequest& request, const WindowRunResult& result) {
  if (result.entriesAdded != request.wavs.size())
    return std::to_string(result.entriesAdded) + " of " + std::to_string(request.wavs.size()) + " files listed";
  if (result.timedOut) return "the run did not end within " + std::to_string(request.limit.count()) + " s";
  if (!result.messages.empty()) return "the run showed a message: " + result.messages.front();
  if (result.entriesLeft != 0) return std::to_string(result.entriesLeft) + " entries left on the list";
  if (result.encoders != request.wavs.size())
    return std::to_string(result.encoders) + " encoders started for " + std::to_string(request.wavs.size()) +
           " files";
  return MissingMp3(request.wavs, request.workDir + "mp3/");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] != "run") return usage();
  args.erase(args.begin());
  WindowRunRequest request;
  if (args.size() >= 2 && args[0] == "--jobs") {
    request.jobs = std::stoi(args[1]);
    if (request.jobs < 1) return usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return usage();
  try {
    request.workDir = DirWithSlash(args[0]);
    fs::create_directories(request.workDir);
    request.wavs = wavsIn(args[1]);
    if (request.wavs.empty()) return fail("no WAVs in " + args[1]);
    QApplication app(argc, argv);
    const WindowRunResult result = TimeWindowRun(request);
    if (const std::string wrong = whatWentWrong(request, result); !wrong.empty()) return fail(wrong);
    std::printf("files=%zu wall_s=%.3f cpu_ms=%.1f ui_ms_per_job=%.3f jobs=%d\n", request.wavs.size(),
                result.wallMs / 1000, result.cpuMs, result.cpuMs / static_cast<double>(request.wavs.size()),
                result.peakJobs);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  return 0;
}
