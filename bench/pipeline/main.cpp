// pipeline_bench: Tonvik's encoding run measured from outside, for
// bench/pipeline_vs_lame.sh. Three commands, each printing one line of
// key=value pairs (or a reason on standard error and exit status 1):
//
//   pipeline_bench wavs DIR PREFIX COUNT SECONDS     the inputs
//   pipeline_bench encode [--l3enc PATH] [--jobs N] WORKDIR WAV...
//   pipeline_bench add-files [COUNT]                 (default 5000)
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/platform_places.h"
#include "bench/pipeline/bench_files.h"
#include "bench/pipeline/bench_wavs.h"
#include "bench/pipeline/encoder_spans.h"
#include "bench/pipeline/list_fill.h"
#include "bench/pipeline/peak_memory.h"
#include "bench/pipeline/timed_run.h"

namespace fs = std::filesystem;
using namespace tonvik;
using namespace tonvik::bench;

namespace {

constexpr int kDefaultListFill = 5000;

// Status 2 marks a command line that makes no sense, apart from the 1 that fail gives for work
// that went wrong.
int usage() {
  std::cerr << "usage: pipeline_bench wavs DIR PREFIX COUNT SECONDS\n"
               "       pipeline_bench encode [--l3enc PATH] [--jobs N] WORKDIR WAV...\n"
               "       pipeline_bench add-files [COUNT]\n";
  return 2;
}

int fail(const std::string& why) {
  std::cerr << "pipeline_bench: " << why << "\n";
  return 1;
}

// A COUNT or SECONDS that is no number makes stoi or stod throw, and main reports that through
// fail, not usage.
int writeWavs(const std::vector<std::string>& args) {
  if (args.size() != 4) return usage();
  // The WAV writer opens its files directly and makes no directories, so DIR has to exist first.
  fs::create_directories(args[0]);
  const auto paths = WriteBenchWavs(args[0], args[1], std::stoi(args[2]), std::stod(args[3]));
  std::printf("wavs=%zu seconds=%s\n", paths.size(), args[3].c_str());
  return 0;
}

// Everything the run must have done for its time to count.
std::string whatWentWrong(const PipelineRequest& request, const PipelineResult& result) {
  // Tested first because a run cut short can also leave entries or lack encoders, and the time
  // limit is the more useful reason.
  if (result.timedOut) return "the run did not end within " + std::to_string(request.limit.count()) + " s";
  if (!result.messages.empty()) return "the run showed a message: " + result.messages.front();
  if (result.entriesLeft != 0) return std::to_string(result.entriesLeft) + " entries left on the list";
  // At least one WAV is required by encode, so equal counts also mean that result.encoders is not
  // empty, which its front() call needs.
  if (result.encoders.size() != request.wavs.size())
    return std::to_string(result.encoders.size()) + " encoders started for " + std::to_string(request.wavs.size()) +
           " files";
  if (result.unwatchedEncoders != 0) return "no pidfd for an encoder: cannot time its end";
  // The figures in encode dereference each span's end without asking, so a span without one has to
  // be refused here.
  for (const EncoderSpan& span : result.encoders)
    if (!span.ended) return "an encoder's end went unnoticed";
  return MissingMp3(request.wavs, request.workDir + "mp3/");
}

// The options are used up from the front of the list, hence the copy of args. They are looked for
// in a fixed order, --l3enc before --jobs, and what remains is WORKDIR and the WAVs.
int encode(int argc, char** argv, std::vector<std::string> args) {
  PipelineRequest request;
  request.encoderPath = "l3enc";
  request.encoderDir = ExecutableDir();
  if (args.size() >= 2 && args[0] == "--l3enc") {
    // For /opt/enc/l3enc the path is kept whole and the directory becomes "/opt/enc/".
    const fs::path encoder = fs::absolute(args[1]);
    request.encoderPath = encoder.string();
    request.encoderDir = DirWithSlash(encoder.parent_path());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() >= 2 && args[0] == "--jobs") {
    request.jobs = std::stoi(args[1]);
    if (request.jobs < 1) return usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) return usage();
  // The file name is joined straight onto encoderDir, so one test serves both the bare default
  // name and a given path. Testing here reports a missing encoder before any directory is made or
  // run started.
  if (access((request.encoderDir + fs::path(request.encoderPath).filename().string()).c_str(), X_OK) != 0)
    return fail("no l3enc in " + request.encoderDir + ": build it, or give --l3enc PATH");
  request.workDir = DirWithSlash(args[0]);
  fs::create_directories(request.workDir);
  // Made absolute so that the names hold whatever directory is current when they are used.
  for (std::size_t i = 1; i < args.size(); ++i) request.wavs.push_back(fs::absolute(args[i]).string());

  // No window is ever made: the run needs only Qt's event loop and timers.
  QCoreApplication app(argc, argv);
  const PipelineResult result = TimeEncodingRun(request);
  if (const std::string wrong = whatWentWrong(request, result); !wrong.empty()) return fail(wrong);

  // Only valid once whatWentWrong has passed. A single WAV has no later start, so there are no
  // waits and both overhead figures print as 0.0.
  const std::vector<double> waits = WaitsAfterEnds(result.encoders);
  Clock::time_point lastEnd = result.clicked;
  // With several jobs the encoder started last need not end last, so the latest end is sought over
  // all the spans.
  for (const EncoderSpan& span : result.encoders) lastEnd = std::max(lastEnd, *span.ended);
  // Goes to standard error, which keeps standard output to the one line of key=value pairs.
  std::cerr << "pipeline_bench: last command line: " << result.lastCommandLine << "\n";
  std::printf(
      "files=%zu wall_s=%.3f jobs=%d overhead_ms=%.1f overhead_max_ms=%.1f first_start_ms=%.1f "
      "last_end_to_idle_ms=%.1f tonvik_peak_kib=%ld encoder_peak_kib=%ld\n",
      request.wavs.size(), MsBetween(result.clicked, result.idle) / 1000, result.peakJobs,
      Median(waits), waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()),
      MsBetween(result.clicked, result.encoders.front().started), MsBetween(lastEnd, result.idle),
      PeakResidentKib(), LargestChildPeakKib());
  return 0;
}

int addFiles(const std::vector<std::string>& args) {
  if (args.size() > 1) return usage();
  const int count = args.empty() ? kDefaultListFill : std::stoi(args[0]);
  std::string scratch = (fs::temp_directory_path() / "pipeline-bench-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so from here on scratch names the directory really
  // made.
  if (!mkdtemp(scratch.data())) return fail("cannot make a scratch directory");
  // The "in/" directory is never created, as the listed paths need not exist.
  const ListFillResult result = TimeAddingFiles(count, DirWithSlash(scratch) + "in/", DirWithSlash(scratch));
  // Removed before the result is judged, so a refused path leaves no scratch directory behind
  // either.
  fs::remove_all(scratch);
  // With a count of 5000 and 4998 entries listed, the reason names 2 refused paths.
  if (result.entries != static_cast<std::size_t>(count) || result.messages != 0)
    return fail(std::to_string(count - static_cast<int>(result.entries)) + " of the paths were refused");
  std::printf("add_files=%d add_ms=%.1f\n", count, result.ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  // The program name and the command are dropped, so each command sees its own first argument as
  // args[0].
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "wavs") return writeWavs(args);
    if (command == "encode") return encode(argc, argv, args);
    if (command == "add-files") return addFiles(args);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  // Reached when the command matched none of the three.
  return usage();
}
