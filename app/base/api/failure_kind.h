#pragma once

#include <exception>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// What a failure is, as screens tell failures apart.
enum class FailureKind {
  none,           // no failure at all (an empty exception_ptr)
  cancelled,      // the work was called off on purpose: nothing to show, nothing to log
  offline,        // no answer: connection, send or receive time-out, transport
  unauthorized,   // the server answered 401
  forbidden,      // the server answered 403
  notFound,       // the server answered 404
  conflict,       // the server answered 409
  rateLimited,    // the server answered 429
  refused,        // any other refusal of the server, or a refusal a feature read from one
  invalidAnswer,  // an answer whose shape the client cannot use
  local,          // anything else: a state error, the store, the program
};

// Where a failure came from, for the screens that treat a refusal the data layer has read
// apart from an answer of the HTTP client that nobody converted.
enum class FailureSource {
  none,
  httpClient,      // fw::HttpException, as the HTTP client raised it
  apiFailure,      // ApiFailure (or a subclass), read from an answer or raised by a feature
  featureRefusal,  // a feature's own refusal type (ServerRefusal)
  other,
};

// One failure, read once.
struct ClassifiedFailure {
  FailureKind kind = FailureKind::none;
  FailureSource source = FailureSource::none;
  std::optional<int> status;           // the answer's status, when an answer came
  std::optional<std::string> message;  // the readable message of an ApiFailure or a feature's
                                       // refusal, when not empty; never the raw body
  std::optional<std::string> code;     // the server's error code ("error")
  fw::Json body;                       // the body of the HTTP client's answer, null without one
  std::string text;                    // what() for a log line; "" for no failure

  bool is(FailureKind other) const { return kind == other; }
  // The server answered with a status (whatever the source).
  bool answered() const { return status.has_value(); }
};

// The one place that rethrows an exception_ptr to find out what it holds.
ClassifiedFailure classifyFailure(const std::exception_ptr& error);

// classifyFailure(error).kind.
FailureKind failureKindOf(const std::exception_ptr& error);

// The failure inside `error` as an E, copied out, for a screen that reads the details of
// its own failure type; none when `error` holds anything else (or nothing).
template <class E>
std::optional<E> failureAs(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const E& wanted) {
    return wanted;
  } catch (...) {
    return std::nullopt;  // another type: the question was only whether it is an E
  }
}

}  // namespace app
