/*
 * Composes the exception's text and keeps the failed request and the answer behind shared pointers
 * to const, so that copying an exception, as HttpClient does between interceptors, shares the
 * bodies.
 */
#include "http/http_exception.h"

namespace fw {

namespace {

// "<kind>: <detail> (<METHOD> <path>)" — the path as the request gave it, without the
// query, so that search terms and the like stay out of logs.
std::string describe(HttpErrorKind kind, const std::string& detail, const HttpRequest& request) {
  // A refused status on GET /me reads "badResponse: status 404 Not Found (GET /me)"; with an empty
  // detail the colon goes too.
  std::string text(httpErrorKindName(kind));
  if (!detail.empty()) text += ": " + detail;
  text += " (" + request.method + " " + request.path + ")";
  return text;
}

}  // namespace

std::string_view httpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::connectionTimeout: return "connectionTimeout";
    case HttpErrorKind::sendTimeout: return "sendTimeout";
    case HttpErrorKind::receiveTimeout: return "receiveTimeout";
    case HttpErrorKind::badCertificate: return "badCertificate";
    case HttpErrorKind::badResponse: return "badResponse";
    case HttpErrorKind::cancelled: return "cancelled";
    case HttpErrorKind::connectionError: return "connectionError";
    case HttpErrorKind::unknown: return "unknown";
  }
  // Reached only with a value outside the enumeration.
  return "unknown";
}

// The base class is initialised before the members, so describe reads `request` before it is moved
// into request_.
HttpException::HttpException(HttpErrorKind kind, const std::string& detail, HttpRequest request,
                             std::optional<HttpResponse> response)
    : std::runtime_error(describe(kind, detail, request)),
      kind_(kind),
      request_(std::make_shared<const HttpRequest>(std::move(request))),
      response_(response ? std::make_shared<const HttpResponse>(std::move(*response)) : nullptr) {}

std::optional<int> HttpException::statusCode() const {
  if (!response_) return std::nullopt;
  return response_->status;
}

}  // namespace fw
