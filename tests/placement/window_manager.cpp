/*
 * Starts openbox on the private server and waits until it has announced itself. The constructor
 * stops at the first step that fails and leaves the reason in why_; display_ is set last, so a
 * display that is not empty means all steps succeeded.
 */
#include "tests/placement/window_manager.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <vector>

#include <xcb/xcb.h>

#include "sessions/program_lookup.h"
#include "tests/spawn.h"
#include "tests/wait_until.h"
#include "tests/xcb_reply.h"

extern char** environ;

namespace tonvik::test {
namespace {

// True once a window manager has set _NET_SUPPORTING_WM_CHECK on the root
// window, which openbox does when it has taken over the screen.
bool managerAnnounced(const std::string& display) {
  const XcbConnection x(xcb_connect(display.c_str(), nullptr));
  if (xcb_connection_has_error(x.get())) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
  const xcb_atom_t check = Atom(x.get(), "_NET_SUPPORTING_WM_CHECK", true);
  if (check == XCB_ATOM_NONE) return false;
  const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      x.get(), xcb_get_property(x.get(), 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  // One 32-bit window id was asked for, so a property that is set gives 4 bytes and a missing one
  // 0.
  return property && xcb_get_property_value_length(property.get()) == 4;
}

}  // namespace

WindowManagedDisplay::WindowManagedDisplay() {
  if (server_.display().empty()) {
    why_ = server_.why();
    return;
  }
  const auto openbox = FindProgram("openbox", {}, "/usr/bin:/bin");
  if (openbox.error != 0) {
    why_ = "openbox is not installed (scripts/install-deps)";
    return;
  }
  std::vector<std::string> env = {"DISPLAY=" + server_.display()};
  // The test's own DISPLAY is left out, so openbox gets just the private server's.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  managerPid_ = Spawn()
                    .open(1, "/dev/null", O_WRONLY)
                    .open(2, "/dev/null", O_WRONLY)
                    .start(openbox.path, {"openbox", "--sm-disable"}, env);
  if (!managerPid_) {
    why_ = "openbox did not start";
    return;
  }
  if (!WaitUntil([&] { return managerAnnounced(server_.display()); }, std::chrono::seconds(60))) {
    why_ = "openbox did not take over the display";
    return;
  }
  display_ = server_.display();
}

WindowManagedDisplay::~WindowManagedDisplay() {
  // The pid is 0 when openbox was not started, and kill with pid 0 would signal the test's whole
  // process group. An openbox that started but never announced itself is stopped here too.
  if (!managerPid_) return;
  ::kill(managerPid_, SIGTERM);
  ::waitpid(managerPid_, nullptr, 0);
}

}  // namespace tonvik::test
