#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "http/http_request.h"
#include "http/http_response.h"

namespace fw {

enum class HttpErrorKind {
  connectionTimeout,  // no connection within the connect time-out
  sendTimeout,        // the request's body was not sent within the send time-out
  receiveTimeout,     // no answer (or no further part of it) within the receive time-out
  badCertificate,     // the server's TLS certificate was refused
  badResponse,        // the server answered with a status that is not accepted
  cancelled,          // the request's cancellable was cancelled
  connectionError,    // refused, unreachable, closed or broken connection, name not found
  unknown,            // any other failure of the transport (a malformed answer, a bad URL)
};

// "connectionTimeout", "badResponse", ...
std::string_view httpErrorKindName(HttpErrorKind kind);

// The one failure of the HTTP client. Carries the request that failed (as the
// interceptors left it) and, for badResponse, the whole answer. Copies are cheap.
class HttpException : public std::runtime_error {
 public:
  HttpException(HttpErrorKind kind, const std::string& detail, HttpRequest request,
                std::optional<HttpResponse> response = std::nullopt);

  HttpErrorKind kind() const { return kind_; }
  const HttpRequest& request() const { return *request_; }
  // The answer, when there was one (badResponse); nullptr otherwise.
  const HttpResponse* response() const { return response_.get(); }
  std::optional<int> statusCode() const;

 private:
  HttpErrorKind kind_;
  std::shared_ptr<const HttpRequest> request_;
  std::shared_ptr<const HttpResponse> response_;
};

}  // namespace fw
