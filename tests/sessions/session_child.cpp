// A scripted program for the launcher's tests: it runs its arguments as a
// list of steps, so each test says exactly what the session does.
//   out TEXT | err TEXT        write a line to standard output / error
//   sleep MS                   wait
//   pid FILE                   write its process id (a sign it is running)
//   args FILE                  write every argument, each followed by a NUL
//   sched FILE                 write its scheduling policy number
//   grandchild FILE            start a process that writes its id and sleeps
//   ignore-term | ignore-hup   ignore SIGTERM / SIGHUP from now on
//   signals FILE               write its SigBlk and SigIgn lines of /proc/self/status
//   fds FILE                   write its open descriptors, blank-separated
//   fsize BYTES                limit the size of the files it writes
//   write FILE BYTES           write that many bytes to the file
//   raise SIGNAL               send itself that signal (a number)
//   exit CODE                  end with that code
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sched.h>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

void writeFile(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string signalLines() {
  std::ifstream status("/proc/self/status");
  std::string line, lines;
  while (std::getline(status, line))
    if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) lines += line + "\n";
  return lines;
}

std::string openDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return "?";
  std::string list;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == ::dirfd(dir)) continue;
    list += (list.empty() ? "" : " ") + name;
  }
  ::closedir(dir);
  return list;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A step that dies of a signal must not leave a core file behind.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  for (int i = 1; i < argc; ++i) {
    const std::string_view step = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (step == "out") {
      std::printf("%s\n", value);
      std::fflush(stdout);
      ++i;
    } else if (step == "err") {
      std::fprintf(stderr, "%s\n", value);
      ++i;
    } else if (step == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value)));
      ++i;
    } else if (step == "pid") {
      writeFile(value, std::to_string(::getpid()));
      ++i;
    } else if (step == "args") {
      std::string all;
      for (int j = 1; j < argc; ++j) all += std::string(argv[j]) + '\0';
      writeFile(value, all);
      ++i;
    } else if (step == "sched") {
      writeFile(value, std::to_string(::sched_getscheduler(0)));
      ++i;
    } else if (step == "grandchild") {
      if (::fork() == 0) {
        writeFile(value, std::to_string(::getpid()));
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
      }
      ++i;
    } else if (step == "ignore-term") {
      std::signal(SIGTERM, SIG_IGN);
    } else if (step == "ignore-hup") {
      std::signal(SIGHUP, SIG_IGN);
    } else if (step == "signals") {
      writeFile(value, signalLines());
      ++i;
    } else if (step == "fds") {
      writeFile(value, openDescriptors());
      ++i;
    } else if (step == "fsize") {
      const rlim_t bytes = std::strtoull(value, nullptr, 10);
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ++i;
    } else if (step == "write") {
      const char* bytes = i + 2 < argc ? argv[i + 2] : "0";
      writeFile(value, std::string(std::strtoull(bytes, nullptr, 10), 'x'));
      i += 2;
    } else if (step == "raise") {
      std::raise(std::atoi(value));
      ++i;
    } else if (step == "exit") {
      return std::atoi(value);
    }
  }
  return 0;
}
