// The output under construction: OUTPUT.part in the output's directory,
// renamed to OUTPUT only once it is complete and on disk. Until then an
// existing OUTPUT stays as it was, and the part is removed when the object
// goes without commit() (a failure, or a stop by signal).
#pragma once

#include <sys/stat.h>

#include <span>
#include <string>

namespace tonvik::l3enc {

// Refuses, before anything is written, an OUTPUT that is a directory or
// that is (or whose part file would be) the input itself, compared by device
// and inode so that links and other spellings of the name are caught.
void checkOutputPath(const std::string& output, const struct stat& input);

class PartFile {
public:
  explicit PartFile(const std::string& output);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  const std::string& path() const { return partPath_; }

  void write(std::span<const unsigned char> bytes);
  void writeAt(long long offset, std::span<const unsigned char> bytes);

  // Flushes to disk and renames the part to OUTPUT.
  void commit();

private:
  std::string output_;
  std::string partPath_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace tonvik::l3enc
