#pragma once

#include <gio/gio.h>

#include <memory>

namespace fw {

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
// Owns a GError that a GLib call handed back.
using ErrorHolder = std::unique_ptr<GError, GErrorFree>;

// A failure to reach the other side at all (name resolution, a refused or dropped
// connection, a proxy that would not pass), as opposed to an answer or a time-out. The
// HTTP and WebSocket clients both read it as "connection error".
bool isConnectionFailure(const GError* e);

}  // namespace fw
