#include "tools/l3enc/failure.h"

#include <cstring>

namespace tonvik::l3enc {

std::string printable(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

std::string systemError(const std::string& name, const std::string& what, int errnum) {
  return printable(name) + ": " + what + ": " + std::strerror(errnum);
}

}  // namespace tonvik::l3enc
