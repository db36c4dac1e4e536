// Follows the file a job's standard output is copied to, for the session
// window: each call hands over what the file has gained since the last one,
// and says when the file was replaced or cut, so the window starts afresh.
// Never blocks, whatever lies at the path. Used on the window's UI thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "base/unique_fd.h"

namespace tonvik {

class OutputFollower {
public:
  explicit OutputFollower(std::string path);

  // The bytes appended since the last call, at most maxBytes (the rest
  // comes next time). Nothing while the path is missing or not a regular
  // file; a file that appears there later is followed from its start.
  std::string readNew(std::size_t maxBytes = 1 << 20);
  // Whether the last readNew() found another file at the path, or the file
  // rewritten from its start (shorter than what was read, or different
  // where it was read last), and so read it again from its beginning.
  bool restarted() const { return restarted_; }

  const std::string& path() const { return path_; }

private:
  // The file at the path now, opened, or false; sets restarted_ when it is
  // not the one read so far.
  bool openCurrent();
  bool stillSameText();

  std::string path_;
  UniqueFd fd_;
  bool followed_ = false;  // a file was opened before, at any time
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t offset_ = 0;
  // The last bytes read, checked again at each call: a new job that
  // truncates the file and writes past the old length within one interval
  // is told apart from an append by what now lies before the offset.
  std::string lastRead_;
  bool restarted_ = false;
};

}  // namespace tonvik
