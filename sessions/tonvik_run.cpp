// tonvik-run: runs inside the terminal window of a windowed session. The
// terminal's own output is the window, so the redirections Tonvik reads
// back must be made here, on the program itself, before it starts.
//   tonvik-run [--stdout FILE] [--stderr FILE] -- PROGRAM [ARGS...]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "sessions/child_exec.h"

int main(int argc, char* argv[]) {
  const char* stdoutFile = nullptr;
  const char* stderrFile = nullptr;
  int index = 1;
  for (; index < argc; ++index) {
    const std::string_view arg = argv[index];
    if (arg == "--") {
      ++index;
      break;
    }
    if ((arg == "--stdout" || arg == "--stderr") && index + 1 < argc) {
      (arg == "--stdout" ? stdoutFile : stderrFile) = argv[++index];
      continue;
    }
    std::fprintf(stderr, "tonvik-run: unknown argument %s\n", argv[index]);
    return 127;
  }
  if (index >= argc) {
    std::fprintf(stderr, "usage: tonvik-run [--stdout FILE] [--stderr FILE] -- PROGRAM [ARGS...]\n");
    return 127;
  }
  if (const int error = tonvik::RedirectStandardFiles(stdoutFile, stderrFile)) {
    std::fprintf(stderr, "tonvik-run: cannot redirect output: %s\n", std::strerror(error));
    return 127;
  }
  ::execv(argv[index], argv + index);
  std::fprintf(stderr, "tonvik-run: cannot run %s: %s\n", argv[index], std::strerror(errno));
  return 127;
}
