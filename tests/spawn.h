// posix_spawn for the tests that start helper programs (Xvfb, openbox, the
// built tonvik, a shell): the file actions and attributes are owned, and
// argv and envp are made from strings.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tonvik::test {

class Spawn {
public:
  Spawn();
  ~Spawn();
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  // In the child, before the program runs; the paths are copied.
  Spawn& open(int fd, const std::string& path, int flags, mode_t mode = 0);
  Spawn& dup(int from, int to);
  Spawn& chdir(const std::string& dir);
  // A process group of its own, so the test can end it and all it started.
  Spawn& ownGroup();

  // The program at `path` with argv `args` and the environment `env`
  // (this process's when empty); its pid, or 0 when it did not start.
  pid_t start(const std::string& path, std::vector<std::string> args, std::vector<std::string> env = {});

private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace tonvik::test
