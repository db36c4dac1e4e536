// Files that a reader of one of Tonvik's files may find in its place, for
// the tests of every such reader: each case makes the file, and the reader
// runs in a child with little memory to spare, so a FIFO that blocks the
// read or a huge file read whole fails its case instead of the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tonvik::test {

struct OddFile {
  const char* what;
  std::function<void(const std::string& path)> make;
  std::string expected;  // what the reader's text is for this file
};

// The cases every reader must give `nothing` for: no file, an empty one,
// a FIFO and a directory.
std::vector<OddFile> UnreadableFiles(const std::string& nothing);

// Makes each case's file at `path` in a fresh directory (`path` names the
// file below it) and expects `read(directory)` to give the case's text.
void ExpectEachReadsAs(const std::vector<OddFile>& cases, const std::string& path,
                       const std::function<std::string(const std::string& directory)>& read);

}  // namespace tonvik::test
