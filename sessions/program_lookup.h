// Finds the program file for a session: a bare name is looked up beside
// the running tonvik first (where the bundled l3enc and leech live), then
// along PATH; a name with a "/" is taken as it is.
#pragma once

#include <string>

namespace tonvik {

struct ProgramLookup {
  std::string path;  // the file to run, when error is 0
  int error = 0;     // errno: ENOENT, ENOTDIR, EACCES, ...
};

ProgramLookup FindProgram(const std::string& program, const std::string& exeDir,
                          const std::string& searchPath);

// PATH, or the usual places when it is unset or empty.
std::string SearchPath();

// 0 when the file exists, is no directory and may be executed; else the
// errno that running it would give.
int RunnableError(const std::string& path);

}  // namespace tonvik
