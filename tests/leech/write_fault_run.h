// Runs the built leech where its writes fail: past a file-size limit
// (RLIMIT_FSIZE set just before exec), on a nearly full disk (a small tmpfs
// over the output directory, mounted in a mount namespace of a child of its
// own that goes away with it), or with its standard output's reader gone.
// Standard error comes back through a pipe, which no file-size limit touches.
#pragma once

#include <string>
#include <vector>

namespace leechtest {

enum class WriteFault { FileSizeLimit, FullDisk, StdoutReaderGone };

struct WriteFaultRun {
  std::string skipped;  // why the fault could not be set up here; empty if it ran
  int exitCode = -1;    // -1 when ended by a signal
  int signal = 0;
  std::string err;
  std::vector<std::string> left;  // what the output directory holds afterwards
};

// room: the bytes leech may still write into outDir (FileSizeLimit and
// FullDisk); 0 makes the first byte fail.
WriteFaultRun runLeechWithWriteFault(const std::vector<std::string>& args, const std::string& outDir,
                                     WriteFault fault, long room = 0);

}  // namespace leechtest
