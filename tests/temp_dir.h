// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the test ends.
#pragma once

#include <string>

namespace tonvik::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending in "/".
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& contents);
// Adds to the end of the file, as a program still writing it would.
void AppendFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);

}  // namespace tonvik::test
