// SIGTERM, SIGINT and SIGHUP (the front end's stop, Ctrl+C, a closed
// terminal window) only raise a flag here; the encoding loop looks at it
// between blocks, so the part file is removed on the normal way out.
#pragma once

namespace tonvik::l3enc {

void installStopHandlers();

// The signal that asked for a stop, 0 while none has.
int stopSignal();

// Ends the process by that signal with its default action, so that whoever
// started l3enc sees how it ended.
[[noreturn]] void endBySignal(int signal);

}  // namespace tonvik::l3enc
