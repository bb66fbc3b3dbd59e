#pragma once

#include <string>

#include "http/http_headers.h"
#include "json/json.h"

namespace fw {

// A complete answer: status line, header fields in the order received, the body's bytes.
struct HttpResponse {
  int status = 0;
  std::string reasonPhrase;
  HttpHeaders headers;
  std::string body;
  std::string url;  // where the answer came from, after any redirects

  // The body as JSON: null for an empty (or blank) body; std::runtime_error with
  // "response body is not JSON" for anything that does not parse.
  Json json() const;
};

}  // namespace fw
