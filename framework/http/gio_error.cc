/*
 * Sorts a GError by domain first and by code second: each resolver error counts, a G_IO_ERROR only
 * when its code is listed, and other domains, TLS among them, do not.
 */
#include "http/gio_error.h"

namespace fw {

bool isConnectionFailure(const GError* e) {
  if (e->domain == G_RESOLVER_ERROR) return true;
  if (e->domain != G_IO_ERROR) return false;
  switch (e->code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_HOST_NOT_FOUND:
    case G_IO_ERROR_BROKEN_PIPE:
    case G_IO_ERROR_NOT_CONNECTED:
    case G_IO_ERROR_PARTIAL_INPUT:
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_AUTH_FAILED:
    case G_IO_ERROR_PROXY_NEED_AUTH:
    case G_IO_ERROR_PROXY_NOT_ALLOWED:
    case G_IO_ERROR_ADDRESS_IN_USE:
      return true;
    default:
      return false;
  }
}

}  // namespace fw
