// What the X tests ask the server through xcb, with the replies freed by
// their owners: a connection, an atom by name, and whether a window is
// mapped and viewable. For tests that link xcb.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace tonvik::test {

struct XcbDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

struct XcbFree {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, XcbFree>;

// XCB_ATOM_NONE when the server has no atom of that name (onlyIfExists) or
// does not answer.
inline xcb_atom_t Atom(xcb_connection_t* x, const char* name, bool onlyIfExists = false) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      x, xcb_intern_atom(x, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

inline bool Viewable(xcb_connection_t* x, xcb_window_t window) {
  const Reply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr));
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace tonvik::test
