// The steps a new process takes between fork and exec, shared by the
// launcher's sessions and the detached starts. Only async-signal-safe
// calls: the parent may have other threads.
#pragma once

#include <sys/types.h>

namespace tonvik {

struct ExecOutcome {
  pid_t pid = 0;
  int error = 0;  // errno of the fork or the exec; then pid is 0
};

// Copied: fork(), for a child that does more than system calls before its
// exec (forks again, say). Borrowed: vfork(), for a child that only makes
// system calls and then execs or _exits; the caller waits meanwhile.
enum class ChildMemory { Copied, Borrowed };

// Forks a child that runs `become(context, errorPipe)`: it must exec, or
// write its errno to errorPipe and _exit. Returns once the exec has
// happened (the pipe closed on it) or failed (the child is reaped then).
ExecOutcome ForkUntilExec(void (*become)(const void* context, int errorPipe), const void* context,
                          ChildMemory memory = ChildMemory::Copied);

// The same for a callable taking the error pipe; it runs in the child.
template <typename Become>
ExecOutcome ForkUntilExec(const Become& become, ChildMemory memory = ChildMemory::Copied) {
  return ForkUntilExec([](const void* context, int errorPipe) { (*static_cast<const Become*>(context))(errorPipe); },
                       &become, memory);
}

// Puts the opened report files onto standard output and error; -1 leaves
// that stream alone. 0 or errno.
int OntoStandardStreams(int stdoutFd, int stderrFd);

// Signal dispositions and the mask back to their defaults, so the program
// does not inherit what the GUI blocked or ignored.
void ResetSignals();

}  // namespace tonvik
