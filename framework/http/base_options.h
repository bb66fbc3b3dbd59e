#pragma once

#include <chrono>
#include <string>

#include "http/http_headers.h"

namespace fw {

// The fixed configuration of one HttpClient.
struct BaseOptions {
  // Prefix of every relative request path, e.g. "https://host/api/v1"; may be empty when
  // every request names a whole address.
  std::string baseUrl;
  // Zero means no time-out. Connect: until the connection (with TLS) is up. Send: until
  // the request's body is written. Receive: from the end of sending until the answer's
  // head arrives, and then between two pieces of its body.
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds sendTimeout{0};
  std::chrono::milliseconds receiveTimeout{0};
  // Sent first on every request, in this order.
  HttpHeaders headers;
};

}  // namespace fw
