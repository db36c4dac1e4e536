#include "sessions/report_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tonvik {
namespace {

int notRegular(const struct stat& info) {
  return S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
}

}  // namespace

ReportFile OpenReportFile(const char* path) {
  // Look before opening: opening a device may have effects of its own.
  struct stat info {};
  if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) return {UniqueFd(), notRegular(info)};
  // O_NONBLOCK: a FIFO put there since the look must not block the open.
  UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd) return {UniqueFd(), errno == ENXIO ? kNotRegularFile : errno};
  if (::fstat(fd.get(), &info) != 0) return {UniqueFd(), errno};
  if (!S_ISREG(info.st_mode)) return {UniqueFd(), notRegular(info)};
  // The program writes to it as to any file it was given.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {UniqueFd(), errno};
  return {std::move(fd), 0};
}

}  // namespace tonvik
