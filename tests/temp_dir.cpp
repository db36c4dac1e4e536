#include "tests/temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace tonvik::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tonvik-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// Close-on-exec: a program another thread starts meanwhile (the disc
// lookup runs the grabber in the background) must not inherit the file
// open for writing, or a script written here could not be run at once
// (ETXTBSY) while that program lives.
void writeOut(const std::string& path, const std::string& contents, int mode, const char* what) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644);
  if (fd < 0) throw std::runtime_error(std::string("cannot ") + what + " " + path);
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      ::close(fd);
      throw std::runtime_error(std::string("cannot ") + what + " " + path);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0) throw std::runtime_error(std::string("cannot ") + what + " " + path);
}

}  // namespace

void WriteFile(const std::string& path, const std::string& contents) {
  writeOut(path, contents, O_TRUNC, "write");
}

void AppendFile(const std::string& path, const std::string& contents) {
  writeOut(path, contents, O_APPEND, "append to");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace tonvik::test
