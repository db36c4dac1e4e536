// A scripted program for the launcher's tests: it runs its arguments as a
// list of steps, so each test says exactly what the session does.
//   out TEXT | err TEXT        write a line to standard output / error
//   sleep MS                   wait
//   pid FILE                   write its process id (a sign it is running)
//   args FILE                  write every argument, each followed by a NUL
//   sched FILE                 write its scheduling policy number
//   grandchild FILE            start a process that writes its id and sleeps
//   ignore-term                ignore SIGTERM from now on
//   exit CODE                  end with that code
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

void writeFile(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

int main(int argc, char* argv[]) {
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
    } else if (step == "exit") {
      return std::atoi(value);
    }
  }
  return 0;
}
