/*
 * Cuts the path after its last slash, then the remaining file part at its first dot.
 */
#include "sessions/split_path.h"

namespace tonvik {

SplitPathResult SplitPath(const std::string& path) {
  SplitPathResult result;
  const auto slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash != std::string::npos) result.dir = path.substr(0, slash + 1);
  const auto dot = file.find('.');
  // Without a dot, npos takes the whole file part; "/a/b.tar.gz" gives "b", ".rc" an empty name.
  result.name = file.substr(0, dot);
  if (dot != std::string::npos && dot + 1 < file.size()) result.extension = file.substr(dot + 1);
  return result;
}

}  // namespace tonvik
