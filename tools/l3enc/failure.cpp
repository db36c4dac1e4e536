/*
 * Supplies the wording for one-line failure reports: names made printable, file types put in
 * words, errno values turned into text.
 */
#include "tools/l3enc/failure.h"

#include <sys/stat.h>

#include <cstring>

namespace tonvik::l3enc {

std::string printable(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  // Bytes from 0x80 up pass unchanged, so UTF-8 names stay whole; as signed char they would
  // compare below 0x20.
  for (unsigned char c : name) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

std::string kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

std::string systemError(const std::string& name, const std::string& what, int errnum) {
  return printable(name) + ": " + what + ": " + std::strerror(errnum);
}

}  // namespace tonvik::l3enc
