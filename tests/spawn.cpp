/*
 * Collects file actions and attributes through chained calls, then hands them to posix_spawn in
 * start(). Nothing runs until then.
 */
#include "tests/spawn.h"

extern char** environ;

namespace tonvik::test {
namespace {

// The pointers lead into the strings themselves, which must outlive them unchanged; the closing
// null marks the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Spawn::Spawn() {
  posix_spawn_file_actions_init(&actions_);
  posix_spawnattr_init(&attributes_);
}

Spawn::~Spawn() {
  posix_spawnattr_destroy(&attributes_);
  posix_spawn_file_actions_destroy(&actions_);
}

// Actions run in the child in the order they were added, so a dup of this descriptor must come
// after it.
Spawn& Spawn::open(int fd, const std::string& path, int flags, mode_t mode) {
  posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, mode);
  return *this;
}

Spawn& Spawn::dup(int from, int to) {
  posix_spawn_file_actions_adddup2(&actions_, from, to);
  return *this;
}

Spawn& Spawn::chdir(const std::string& dir) {
  posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str());
  return *this;
}

Spawn& Spawn::ownGroup() {
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's own pid its group id.
  posix_spawnattr_setpgroup(&attributes_, 0);
  return *this;
}

pid_t Spawn::start(const std::string& path, std::vector<std::string> args, std::vector<std::string> env) {
  std::vector<char*> argv = pointersTo(args);
  std::vector<char*> envp = pointersTo(env);
  pid_t pid = 0;
  // An empty env selects environ, since envp would then hold only the null and leave the child
  // without variables.
  if (posix_spawn(&pid, path.c_str(), &actions_, &attributes_, argv.data(), env.empty() ? environ : envp.data()) != 0)
    return 0;
  return pid;
}

}  // namespace tonvik::test
