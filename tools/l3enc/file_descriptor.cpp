/*
 * Closes a descriptor once, whether by destruction, move assignment or an explicit close().
 */
#include "tools/l3enc/file_descriptor.h"

#include <unistd.h>

namespace tonvik::l3enc {

FileDescriptor::~FileDescriptor() {
  close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  // Cleared before ::close, so the destructor does not close the number again.
  fd_ = -1;
  return ::close(fd);
}

}  // namespace tonvik::l3enc
