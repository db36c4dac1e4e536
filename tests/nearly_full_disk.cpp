/*
 * Mounts a small tmpfs on a directory and fills it until an exact number of bytes is left. The
 * process first moves into a mount namespace of its own, which it does not leave again, so this
 * belongs in a child process. A step the system refuses comes back as a line of text and success
 * as an empty string, but a wrong amount of room throws.
 */
#include "tests/nearly_full_disk.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tonvik::test {
namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeProcFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  return static_cast<bool>(file);
}

// Empty on success.
std::string enterMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return {};
  const std::string plain = systemError("no mount namespace");
  // Read before the second unshare: inside a new user namespace the IDs show as unmapped until the
  // maps are written.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return plain + ", " + systemError("and no user namespace");
  // The order matters: without privileges, the kernel takes a gid_map only after setgroups is
  // denied.
  if (!writeProcFile("/proc/self/setgroups", "deny") ||
      !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return plain + ", and the user namespace takes no id map";
  return {};
}

}  // namespace

std::string MountNearlyFullTmpfs(const std::string& dir, long tmpfsBytes, long room, const std::string& filler) {
  if (std::string problem = enterMountNamespace(); !problem.empty()) return problem;
  // Kept from propagating, so the tmpfs never shows outside this child.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return systemError("cannot make the mounts private");
  const std::string size = "size=" + std::to_string(tmpfsBytes);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) return systemError("cannot mount a tmpfs");
  std::ofstream(dir + filler, std::ios::binary) << std::string(tmpfsBytes - room, '\0');
  struct statvfs fsInfo {};
  if (::statvfs(dir.c_str(), &fsInfo) != 0 || static_cast<long>(fsInfo.f_bavail * fsInfo.f_frsize) != room)
    throw std::runtime_error("the tmpfs has not " + std::to_string(room) + " bytes left");
  return {};
}

}  // namespace tonvik::test
