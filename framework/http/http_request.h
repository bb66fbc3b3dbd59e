#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "async/cancelled_error.h"
#include "http/http_body.h"
#include "http/http_headers.h"
#include "http/url_encoding.h"

namespace fw {

// Progress of a body going out or coming in: bytes so far and the whole length, or -1
// when the length is not known (a chunked or compressed answer).
using ProgressCallback = std::function<void(std::int64_t done, std::int64_t total)>;

// One request as the interceptors and the transport see it. Interceptors receive it by
// value and may change anything; an error interceptor that sends it again through the
// client marks it in `extra` first.
struct HttpRequest {
  std::string method = "GET";
  // Relative to the client's base address ("/me" under "https://host/api/v1" is
  // "https://host/api/v1/me"), or a whole "http://" / "https://" address. Ids in it go
  // through pathSegment. Kept as given, so interceptors can test it ("/auth/...").
  std::string path;
  QueryParameters query;
  // Sent after the client's default headers: a field named here replaces the default of
  // that name where it stands, others follow in this order.
  HttpHeaders headers;
  HttpBody body;
  // Values that travel with the request through the interceptors and are never sent.
  std::map<std::string, std::any, std::less<>> extra;
  Cancellable cancellable;

  // Per-request time-outs in place of the client's; zero means none.
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> sendTimeout;
  std::optional<std::chrono::milliseconds> receiveTimeout;

  // Which statuses are answers; every other status fails as badResponse. Empty: 200..299.
  std::function<bool(int status)> acceptStatus;
  bool followRedirects = true;

  ProgressCallback onSendProgress;
  ProgressCallback onReceiveProgress;
  // Streaming: when set, each piece of the answer's body goes here as it arrives and the
  // response's body stays empty. An exception thrown here ends the request and reaches
  // the caller as it is.
  std::function<void(std::string_view chunk)> onBodyChunk;

  // Shorthands: HttpRequest::post("/auth/login", HttpBody::json(body)).
  static HttpRequest make(std::string method, std::string path, HttpBody body = {});
  static HttpRequest get(std::string path, QueryParameters query = {});
  static HttpRequest post(std::string path, HttpBody body = {}) { return make("POST", std::move(path), std::move(body)); }
  static HttpRequest put(std::string path, HttpBody body = {}) { return make("PUT", std::move(path), std::move(body)); }
  static HttpRequest patch(std::string path, HttpBody body = {}) { return make("PATCH", std::move(path), std::move(body)); }
  static HttpRequest del(std::string path) { return make("DELETE", std::move(path)); }

  // The same request, ended in flight when `by` is cancelled (an empty one leaves the
  // request's own): HttpRequest::get("/me").withCancellable(cancellable).
  HttpRequest withCancellable(Cancellable by) && {
    if (by) cancellable = std::move(by);
    return std::move(*this);
  }

  // True when extra[key] holds the bool true.
  bool flag(std::string_view key) const;
  void setFlag(std::string key, bool value) { extra[std::move(key)] = value; }
};

}  // namespace fw
