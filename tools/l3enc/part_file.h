// The output under construction: OUTPUT.part in the output's directory,
// renamed to OUTPUT only once it is complete and on disk. Until then an
// existing OUTPUT stays as it was, and the part is removed when the object
// goes without commit() (a failure, or a stop by signal).
//
// A live part is held under an exclusive flock(), which tells it from one
// that a killed run left behind: a second run on the same OUTPUT clears
// away only a part that nobody holds, and is refused while one is live.
#pragma once

#include <sys/stat.h>

#include <span>
#include <string>

#include "base/unique_fd.h"

namespace tonvik::l3enc {

// Refuses, before anything is written, an OUTPUT that is a directory or
// anything else but a regular file (a named pipe, a device: it would be
// replaced by a file), or that is (or whose part file would be) the input
// itself, compared by device and inode so that links and other spellings
// of the name are caught.
void checkOutputPath(const std::string& output, const struct stat& input);

class PartFile {
public:
  // Throws Failure naming OUTPUT, or Stopped.
  explicit PartFile(const std::string& output);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  void write(std::span<const unsigned char> bytes);
  void writeAt(long long offset, std::span<const unsigned char> bytes);

  // Flushes to disk and renames the part to OUTPUT.
  void commit();

private:
  bool claim(UniqueFd& created);
  void clearAwayStalePart();
  bool pathIsStill(int fd) const;
  [[noreturn]] void fail(const std::string& what, int errnum) const;

  std::string output_;
  std::string partPath_;
  UniqueFd fd_;
  bool committed_ = false;
};

}  // namespace tonvik::l3enc
