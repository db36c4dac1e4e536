#include "tests/sessions/process_probes.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "sessions/run_reports.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

// The fields of /proc/PID/stat after the name, which may hold blanks.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return {};
  std::istringstream rest(text.substr(nameEnd + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;  // [0] state, [1] ppid, [2] pgrp, [3] session, [4] tty, [5] tpgid
}

}  // namespace

bool ProcessGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  const auto fields = statFields(pid);
  return fields.empty() || fields[0] == "Z";
}

pid_t ParentOf(pid_t pid) {
  const auto fields = statFields(pid);
  return fields.size() > 1 ? std::stoi(fields[1]) : 0;
}

std::string NameOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

pid_t TerminalForegroundGroupOf(pid_t pid) {
  const auto fields = statFields(pid);
  return fields.size() > 5 ? std::stoi(fields[5]) : -1;
}

pid_t PidFrom(const std::string& file) {
  const auto written = [&] { return std::filesystem::exists(file) && !ReadFile(file).empty(); };
  EXPECT_TRUE(WaitUntil(written)) << file;
  return written() ? static_cast<pid_t>(std::stol(ReadFile(file))) : 0;
}

}  // namespace tonvik::test

namespace tonvik::test {

void ExecTonvikRun(int reportFd, const std::vector<std::string>& args) {
  ::dup2(reportFd, kRunReportFd);
  ::close_range(kRunReportFd + 1, ~0U, 0);
  std::vector<std::string> line = {TONVIK_RUN, "--status-fd", std::to_string(kRunReportFd)};
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : line) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv(TONVIK_RUN, argv.data());
  ::_exit(126);
}

}  // namespace tonvik::test
