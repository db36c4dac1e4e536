// Starts the built l3enc like startL3enc, but through fork and exec, so the
// child can be set up before l3enc runs: a file-size limit, or root dropped
// to the user nobody so that permissions bite in CI. Wait with waitL3enc.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tonvik::test {

struct L3encChildSetup {
  rlim_t fileSizeLimit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
  bool asNobody = false;                 // only when started as root
};

// Reports go to dir + "l3enc.out" and dir + "l3enc.err", opened before
// the child gives up root.
pid_t startL3encSetUp(const std::vector<std::string>& args, const std::string& dir,
                      const L3encChildSetup& setup);

// True once the process has ended; it is left for waitL3enc to reap.
bool hasEnded(pid_t pid);

}  // namespace tonvik::test
