/*
 * Rethrows a stored exception once and sorts it into a kind, a source and the details screens
 * read. Each family of exceptions has its own reading, and HTTP exceptions, ApiFailure and feature
 * refusals share one mapping from status to kind, so that a 404 means the same from all three. The
 * callers that need only the kind take the same path.
 */
#include "base/api/failure_kind.h"

#include <async/cancelled_error.h>
#include <http/http_exception.h>
#include <json/format_error.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "base/api/server_refusal.h"

namespace app {

namespace {

FailureKind kindOfStatus(int status) {
  switch (status) {
    case 401:
      return FailureKind::unauthorized;
    case 403:
      return FailureKind::forbidden;
    case 404:
      return FailureKind::notFound;
    case 409:
      return FailureKind::conflict;
    case 429:
      return FailureKind::rateLimited;
    // Other statuses share one kind, so 400 and 500 are told apart only by the `status` field.
    default:
      return FailureKind::refused;
  }
}

FailureKind kindOfHttp(const fw::HttpException& error) {
  switch (error.kind()) {
    // The client's kind is settled before the status is looked at: only a badResponse goes on to
    // the status mapping below.
    case fw::HttpErrorKind::cancelled:
      return FailureKind::cancelled;
    case fw::HttpErrorKind::connectionTimeout:
    case fw::HttpErrorKind::sendTimeout:
    case fw::HttpErrorKind::receiveTimeout:
    case fw::HttpErrorKind::connectionError:
    case fw::HttpErrorKind::unknown:
      return FailureKind::offline;
    case fw::HttpErrorKind::badCertificate:
      return FailureKind::refused;
    case fw::HttpErrorKind::badResponse:
      break;
  }
  const std::optional<int> status = error.statusCode();
  return status ? kindOfStatus(*status) : FailureKind::refused;
}

// The answer's body as JSON; null without an answer or for one that is no JSON.
fw::Json bodyOf(const fw::HttpException& error) {
  const auto* response = error.response();
  return response ? answerJsonOrNull(*response) : fw::Json();
}

// Makes an empty message absent, so that a reader need only test whether there is one.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

ClassifiedFailure ofHttp(const fw::HttpException& error) {
  // The message stays absent here even if the body has one; a reader finds it in `body`. The code
  // is read afterwards because it comes from the body just stored.
  ClassifiedFailure failure{kindOfHttp(error), FailureSource::httpClient, error.statusCode(), {}, {}, bodyOf(error),
                            error.what()};
  if (auto code = fw::json::optionalString(failure.body, "error")) failure.code = std::move(*code);
  return failure;
}

ClassifiedFailure ofApiFailure(const ApiFailure& error) {
  // A missing status gives refused, not offline; isUnanswered relies on the source and the absent
  // status to recognise this case.
  const FailureKind kind = error.statusCode() ? kindOfStatus(*error.statusCode()) : FailureKind::refused;
  return {kind,        FailureSource::apiFailure, error.statusCode(), nonEmpty(error.message()), error.error(), nullptr,
          error.what()};
}

// The order of the handlers matters, as the first match wins. The specific types must stand before
// std::exception, or those derived from it would all read as local. An exception that is both an
// ApiFailure and a ServerRefusal is read as an ApiFailure.
ClassifiedFailure classifyThrown(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const fw::HttpException& e) {
    return ofHttp(e);
  } catch (const ApiFailure& e) {
    return ofApiFailure(e);
  } catch (const ServerRefusal& e) {
    // A ServerRefusal is caught by its own type, which alone does not give what(); the cast finds
    // the std::exception side of the thrown object, and a fixed text serves when there is none.
    const auto* described = dynamic_cast<const std::exception*>(&e);
    const std::optional<int> status = e.refusalStatus();
    return {status ? kindOfStatus(*status) : FailureKind::refused,
            FailureSource::featureRefusal,
            status,
            nonEmpty(e.refusalMessage()),
            e.refusalCode(),
            nullptr,
            described ? described->what() : "a refusal"};
  } catch (const fw::CancelledError& e) {
    return {FailureKind::cancelled, FailureSource::other, std::nullopt, std::nullopt, std::nullopt, nullptr, e.what()};
  } catch (const fw::FormatError& e) {
    return {
        FailureKind::invalidAnswer, FailureSource::other, std::nullopt, std::nullopt, std::nullopt, nullptr, e.what()};
  } catch (const std::exception& e) {
    return {FailureKind::local, FailureSource::other, std::nullopt, std::nullopt, std::nullopt, nullptr, e.what()};
  } catch (...) {
    return {FailureKind::local,  FailureSource::other, std::nullopt, std::nullopt, std::nullopt, nullptr,
            "an unknown failure"};
  }
}

}  // namespace

ClassifiedFailure classifyFailure(const std::exception_ptr& error) {
  // An empty pointer must be caught here, since std::rethrow_exception may not be given one; the
  // default result says "none" for kind and source.
  if (!error) return {};
  ClassifiedFailure read = classifyThrown(error);
  // Keeps the promise that an empty text means no failure at all, even for an exception whose
  // what() is empty.
  if (read.text.empty()) read.text = "a failure without a message";
  return read;
}

FailureKind failureKindOf(const std::exception_ptr& error) { return classifyFailure(error).kind; }

}  // namespace app
