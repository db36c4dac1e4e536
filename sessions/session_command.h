// One request to run an outside program: the program, its arguments one by
// one and the files its standard output and error go to. No shell ever
// sees it, so a file name with blanks, quotes or "$(" stays one argument.
// `text` is the old command-interpreter form ("/C ..."): it is shown in
// messages and reports, never parsed or run.
#pragma once

#include <string>
#include <vector>

namespace tonvik {

struct SessionCommand {
  std::string program;            // a path, or a bare name to look up
  std::vector<std::string> args;  // without the program itself
  std::string stdoutFile;         // empty: not redirected
  std::string stderrFile;         // empty: not redirected
  std::string text;
  // Where standard output goes when stdoutFile is empty, for the progress
  // line and the session window that show the program's console. Empty, or
  // a file that cannot be opened: the output goes nowhere.
  std::string stdoutCopyFile{};
};

}  // namespace tonvik
