/*
 * Starts l3enc in a forked child whose output, signal mask, user and file-size limit are set
 * before the exec. The parent prepares the arguments and the user lookup, forks, and gets the pid
 * or -1. A setup step that fails in the child ends it with kSetupFailed, so l3enc never runs half
 * set up.
 */
#include "tests/l3enc/l3enc_child.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonvik::test {

namespace {

constexpr int kSetupFailed = 125;

// Plain write, since stdio may hold locks or buffers copied by the fork.
void say(const char* text) {
  const ssize_t ignored = ::write(2, text, std::char_traits<char>::length(text));
  (void)ignored;
}

}  // namespace

pid_t startL3encSetUp(const std::vector<std::string>& args, const std::string& dir,
                      const L3encChildSetup& setup) {
  // Everything that allocates or looks things up happens before the fork:
  // the test program has threads, and the child may only make plain calls.
  std::vector<std::string> argvText = {L3ENC_PATH};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers go into argvText, which must not change from here on.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string outPath = dir + "l3enc.out", errPath = dir + "l3enc.err";
  const bool dropRoot = setup.asNobody && ::geteuid() == 0;
  const passwd* nobody = dropRoot ? ::getpwnam("nobody") : nullptr;
  if (dropRoot && !nobody) {
    ADD_FAILURE() << "there is no user nobody";
    return -1;
  }
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;

  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  if (pid > 0) return pid;

  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(kSetupFailed);
  // The mask survives exec, so a signal blocked in the calling thread would stay blocked in l3enc.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // The user goes last: after setuid the child could no longer change its groups.
  if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
    say("test setup: cannot become nobody\n");
    ::_exit(kSetupFailed);
  }
  const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
  if (setup.fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    say("test setup: cannot limit the file size\n");
    ::_exit(kSetupFailed);
  }
  ::execv(argv[0], argv.data());
  say("test setup: cannot run l3enc\n");
  ::_exit(kSetupFailed);
}

bool hasEnded(pid_t pid) {
  // When no child has ended, waitid also returns 0; si_pid then stays 0.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

}  // namespace tonvik::test
