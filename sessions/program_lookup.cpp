/*
 * Resolves a program name to a file by stat() and access() checks and gives failures as errno
 * values; nothing is opened or run, so the answer holds only for the moment of the look.
 */
#include "sessions/program_lookup.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvik {

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
}

int RunnableError(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EACCES;
  if (::access(path.c_str(), X_OK) != 0) return errno;
  return 0;
}

ProgramLookup FindProgram(const std::string& program, const std::string& exeDir,
                          const std::string& searchPath) {
  if (program.empty()) return {{}, ENOENT};
  if (program.find('/') != std::string::npos) return {program, RunnableError(program)};

  // The two are joined as they stand, so exeDir must end in "/". An error here is dropped and the
  // search path still gets its turn.
  if (!exeDir.empty() && RunnableError(exeDir + program) == 0) return {exeDir + program, 0};

  // As execvp does: a match that cannot be run is remembered, but a later
  // directory may still hold one that can.
  int error = ENOENT;
  std::size_t start = 0;
  // start may equal the size: "/bin:" gives "/bin", then an empty last entry, which is looked up
  // as ".".
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    std::string dir = searchPath.substr(start, end - start);
    start = end + 1;
    std::string candidate = dir.empty() ? std::string(".") : std::move(dir);
    candidate.append("/").append(program);
    const int candidateError = RunnableError(candidate);
    if (candidateError == 0) return {candidate, 0};
    if (candidateError == EACCES) error = EACCES;
  }
  return {{}, error};
}

}  // namespace tonvik
