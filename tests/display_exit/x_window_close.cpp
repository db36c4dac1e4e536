/*
 * Looks through the root window's children over a connection opened for each call and sends
 * WM_DELETE_WINDOW to the first viewable one whose title matches. No connection, no window tree or
 * no match gives false, so a caller can poll until the window appears.
 */
#include "tests/display_exit/x_window_close.h"

#include <string>

#include <xcb/xcb.h>

#include "tests/xcb_reply.h"

namespace tonvik::test {
namespace {

// The length counts 32-bit units, so at most 1024 bytes of title are read. A window destroyed
// meanwhile gives no reply and thus an empty title.
std::string title(xcb_connection_t* x, xcb_window_t window) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
  if (!reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

bool CloseWindowTitled(const std::string& display, const std::string& titlePrefix) {
  const XcbConnection x(xcb_connect(display.c_str(), nullptr));
  // xcb_connect returns an object even when connecting fails, so the error check is what detects a
  // missing display.
  if (!x || xcb_connection_has_error(x.get())) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
  const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), screen->root), nullptr));
  if (!tree) return false;
  // With no window manager, top-level windows are the root's children.
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const xcb_window_t window = children[i];
    if (!Viewable(x.get(), window) || !title(x.get(), window).starts_with(titlePrefix)) continue;
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = Atom(x.get(), "WM_PROTOCOLS");
    close.data.data32[0] = Atom(x.get(), "WM_DELETE_WINDOW");
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    close.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: a message only flushed before the disconnect was seen
    // never to arrive, so wait until the server has carried it out.
    const Reply<xcb_generic_error_t> error(xcb_request_check(
        x.get(),
        xcb_send_event_checked(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close))));
    // True means the server accepted the message, not that the program has closed.
    return !error;
  }
  return false;
}

}  // namespace tonvik::test
