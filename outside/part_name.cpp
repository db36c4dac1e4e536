#include "outside/part_name.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace tonvik {

namespace {

const std::string kPartSuffix = ".part";

long nameMaxIn(const std::string& directory) {
  const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

// FNV-1a: names that share their first couple of hundred bytes (a series
// of tracks whose titles differ only at the end) still get parts of their own.
std::string hashText(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return hex;
}

}  // namespace

std::string partPathFor(const std::string& output) {
  const size_t slash = output.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : output.substr(0, slash + 1);
  const std::string name = output.substr(directory.size());
  const long nameMax = nameMaxIn(directory);
  if (static_cast<long>(name.size() + kPartSuffix.size()) <= nameMax) return output + kPartSuffix;

  const std::string tail = "~" + hashText(name) + kPartSuffix;
  size_t keep = nameMax > static_cast<long>(tail.size()) ? static_cast<size_t>(nameMax) - tail.size() : 0;
  // Never cut a UTF-8 sequence in two: the name should stay readable.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return directory + name.substr(0, keep) + tail;
}

}  // namespace tonvik
