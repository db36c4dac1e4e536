// tonvik-run: runs inside the terminal window of a windowed session and
// stays its program's parent, so the launcher hears how the program ended
// and a closed window or a stop ends the program, not just the terminal.
//   tonvik-run --status-fd N [--grace MS] [--idle] [--stdout FILE] [--stdout-copy FILE]
//              [--stderr FILE] -- PROGRAM [ARGS...]
// --stdout-copy: the program's output still reaches the terminal, and a
// copy of it goes to FILE.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sessions/program_in_window.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tonvik-run --status-fd N [--grace MS] [--idle] [--stdout FILE] [--stdout-copy FILE] "
               "[--stderr FILE] -- PROGRAM [ARGS...]\n");
  return 127;
}

}  // namespace

int main(int argc, char* argv[]) {
  tonvik::WindowedProgram run;
  int index = 1;
  for (; index < argc; ++index) {
    const std::string_view arg = argv[index];
    if (arg == "--") {
      ++index;
      break;
    }
    if (arg == "--idle") {
      run.idlePriority = true;
      continue;
    }
    if (index + 1 >= argc) return usage();
    const char* value = argv[++index];
    if (arg == "--status-fd")
      run.reportFd = std::atoi(value);
    else if (arg == "--grace")
      run.grace = std::chrono::milliseconds(std::atol(value));
    else if (arg == "--stdout")
      run.stdoutFile = value;
    else if (arg == "--stdout-copy")
      run.stdoutCopyFile = value;
    else if (arg == "--stderr")
      run.stderrFile = value;
    else
      return usage();
  }
  if (index >= argc || run.reportFd < 0) return usage();
  run.argv = argv + index;
  return tonvik::RunProgramInWindow(run);
}
