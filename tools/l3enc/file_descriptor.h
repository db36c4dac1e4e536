// A POSIX file descriptor that closes itself, for the input and the part
// file, so that every way out of a run lets go of both.
#pragma once

namespace tonvik::l3enc {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and returns close()'s result (0, or -1 with errno).
  int close();

private:
  int fd_;
};

}  // namespace tonvik::l3enc
