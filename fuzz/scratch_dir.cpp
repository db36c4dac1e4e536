/*
 * Gives each fuzz target a place for real files and a way to cut raw input into arguments. The
 * directory path sits in a function-local static, so the first ScratchDir call creates it and
 * later calls return the same string.
 */
#include "fuzz/scratch_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tonvik::fuzz {
namespace {

std::string makeScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tonvik-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  // The exit handler captures nothing, so it reaches the path through this static, which is
  // constructed before the handler is registered and therefore still exists when it runs.
  static std::string made = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return pattern + "/";
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = makeScratchDir();
  return dir;
}

void WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  for (std::size_t done = 0; done < size;) {
    const ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  // Starting with one empty argument keeps back() valid; "a", NUL, NUL, "b" gives "a", "", "b".
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  return args;
}

}  // namespace tonvik::fuzz
