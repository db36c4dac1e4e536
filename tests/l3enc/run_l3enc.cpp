/*
 * Spawns the encoder with its output redirected to files, polls for its end and gathers exit
 * status and both texts into a RunResult. Starting and waiting share only the pid and dir: both
 * calls need the same dir, ending in a slash because the file names are appended as they stand. A
 * test can act on the running process between the two calls, while runL3enc makes them back to
 * back.
 */
#include "tests/l3enc/run_l3enc.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/temp_dir.h"

extern char** environ;

namespace tonvik::test {

namespace {

using namespace std::chrono_literals;

}  // namespace

pid_t startL3enc(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argvText = {L3ENC_PATH};
  argvText.insert(argvText.end(), args.begin(), args.end());
  // These pointers lead into argvText's own strings, so that vector must be complete before the
  // loop and outlive the spawn.
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outPath = dir + "l3enc.out", errPath = dir + "l3enc.err";
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
  return rc == 0 ? pid : -1;
}

RunResult waitL3enc(pid_t pid, const std::string& dir, int timeoutSeconds) {
  RunResult result;
  // A failed start hands over -1, which waitpid would take as any child.
  if (pid <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // Zero means the child still runs; its pid or an error ends the loop.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "l3enc still running after " << timeoutSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadFile(dir + "l3enc.out");
  result.err = ReadFile(dir + "l3enc.err");
  return result;
}

RunResult runL3enc(const std::vector<std::string>& args, const std::string& dir) {
  return waitL3enc(startL3enc(args, dir), dir);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool waitForFile(const std::string& path, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // The path is tested before the deadline, so a file already there counts even with a timeout of
  // 0.
  while (!fileExists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace tonvik::test
