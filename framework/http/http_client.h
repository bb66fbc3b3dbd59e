#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "async/task.h"
#include "http/base_options.h"
#include "http/http_exception.h"
#include "http/http_request.h"
#include "http/http_response.h"

namespace fw {

// The HTTP client of the application, over one libsoup session (one connection pool).
//
// A request goes: request interceptors in the order added, each handed the request the
// previous one returned; then the exchange with the server; on an HttpException, the
// error interceptors in the order added. An error interceptor
//  - gives nullopt to pass the failure on unchanged to the next one (and in the end to
//    the caller);
//  - gives a response to answer the request with it (the caller sees a success) — for
//    example after sending the request again through this same client with a marker in
//    `extra`, which runs every interceptor again;
//  - throws an HttpException to pass that failure on in place of the first;
//  - throws anything else, which ends the chain and reaches the caller.
// A failure of a request interceptor reaches the caller as it is, without the error
// interceptors. Interceptors are asynchronous and run on the main loop.
//
// Requests in flight keep the session alive on their own; the interceptors, and whatever
// they capture, must outlive them (their owner cancels its requests before it goes).
class HttpClient {
 public:
  using RequestInterceptor = std::function<Task<HttpRequest>(HttpRequest request)>;
  using ErrorInterceptor = std::function<Task<std::optional<HttpResponse>>(HttpException error, HttpRequest request)>;
  // Told after each exchange whether the server was reached: true for any answer, an
  // error status included; false when the transport failed (no connection, a time-out);
  // not told for a cancelled request or a refused certificate.
  using ReachObserver = std::function<void(bool reached)>;

  explicit HttpClient(BaseOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const BaseOptions& options() const;

  void addRequestInterceptor(RequestInterceptor interceptor);
  void addErrorInterceptor(ErrorInterceptor interceptor);
  void addReachObserver(ReachObserver observer);

  // Sends the request and gives the whole answer, whose status passed the request's
  // acceptStatus (200..299 unless it says otherwise). Fails with HttpException.
  Task<HttpResponse> fetch(HttpRequest request);

  // The whole address of a request: base address and path joined by one "/", then the
  // form-encoded query.
  std::string urlFor(const HttpRequest& request) const;

  // Ends every request in flight; each fails as cancelled.
  void cancelAll();

 private:
  struct Core;
  static Task<HttpResponse> run(std::shared_ptr<Core> core, HttpRequest request);
  static void tellReached(const Core& core, bool reached);
  std::shared_ptr<Core> core_;
};

}  // namespace fw
