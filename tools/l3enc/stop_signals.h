// SIGTERM, SIGINT and SIGHUP (the front end's stop, Ctrl+C, a closed
// terminal window) only raise a flag here; the encoding loop looks at it
// between blocks, so the part file is removed on the normal way out. The
// handlers do not restart system calls, so a call that would block (a
// lock, a slow terminal) returns EINTR and the stop is seen at once.
#pragma once

namespace tonvik::l3enc {

// Also ignores SIGPIPE and SIGXFSZ, so that a vanished reader or a
// file-size limit fails a write instead of killing the run.
void installStopHandlers();

// The signal that asked for a stop, 0 while none has.
int stopSignal();

// Throws Stopped once a stop signal has come in.
void throwIfStopped();

// Ends the process by that signal with its default action, so that whoever
// started l3enc sees how it ended.
[[noreturn]] void endBySignal(int signal);

}  // namespace tonvik::l3enc
