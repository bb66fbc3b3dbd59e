/*
 * Turns a failed office request into a conflict that the screens can act on, and into a text for
 * the user. The exception goes through officeConflictOf, which lets only a 409 answer pass and
 * hands its decoded body to officeConflictFromBody; there the code, the message, the colliding
 * records and the current record are read one by one. Missing parts are left at their defaults, so
 * a poor body still gives a conflict.
 */
#include "data/office/office_conflict.h"

#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/tr.h"
#include "data/supply/supply_coercers.h"
#include "data/supply/supply_labels.h"
#include "data/wire/api_fetch.h"

namespace app::office {

namespace read = app::supply::read;

// These names are not the server's codes: "possible_duplicate" comes in and "possibleDuplicate"
// goes out. The final return serves `other` and also a value outside the enum.
std::string_view conflictKindName(OfficeConflictKind kind) {
  switch (kind) {
    case OfficeConflictKind::duplicate:
      return "duplicate";
    case OfficeConflictKind::possibleDuplicate:
      return "possibleDuplicate";
    case OfficeConflictKind::versionConflict:
      return "versionConflict";
    case OfficeConflictKind::invalidStatus:
      return "invalidStatus";
    case OfficeConflictKind::invoiceNumberTaken:
      return "invoiceNumberTaken";
    case OfficeConflictKind::other:
      break;
  }
  return "other";
}

DuplicateMatch DuplicateMatch::fromJson(const fw::Json& row) {
  DuplicateMatch match;
  match.id = read::s(read::at(row, "id"));
  match.field = read::s(read::at(row, "field"));
  // The fallback uses match.id, so the id has to be read before the label.
  match.label = read::sn(read::at(row, "label")).value_or(match.id);
  return match;
}

// The keys are those fromJson reads; change them in both places together.
fw::Json DuplicateMatch::toJson() const { return fw::Json{{"id", id}, {"field", field}, {"label", label}}; }

namespace {

// The comparison is exact, case included. A code not listed here, or an empty one, becomes
// `other`.
OfficeConflictKind kindOfCode(const std::string& code) {
  if (code == "duplicate") return OfficeConflictKind::duplicate;
  if (code == "possible_duplicate") return OfficeConflictKind::possibleDuplicate;
  if (code == "version_conflict") return OfficeConflictKind::versionConflict;
  if (code == "invalid_status") return OfficeConflictKind::invalidStatus;
  if (code == "invoice_number_taken") return OfficeConflictKind::invoiceNumberTaken;
  return OfficeConflictKind::other;
}

}  // namespace

OfficeConflict officeConflictFromBody(const fw::Json& body) {
  const fw::Json map = read::map(body);
  OfficeConflict conflict;
  const fw::Json& error = read::at(map, "error");
  // "code" counts only while "error" is null: {"error": "x", "code": "duplicate"} reads as
  // `other`.
  conflict.kind = kindOfCode(read::s(error.is_null() ? read::at(map, "code") : error));
  conflict.message = read::sn(read::at(map, "message"));
  for (const fw::Json& row : app::supply::rowsOf(read::at(map, "matches"), "matches"))
    conflict.matches.push_back(DuplicateMatch::fromJson(row));
  // An empty object is dropped, so a `current` that is set has at least one member.
  if (const fw::Json& current = read::at(map, "current"); current.is_object() && !current.empty())
    conflict.current = current;
  return conflict;
}

std::optional<OfficeConflict> officeConflictOf(const std::exception_ptr& error) {
  const auto failure = failureAs<fw::HttpException>(error);
  const fw::HttpResponse* response = failure ? failure->response() : nullptr;
  // The null test comes first because a failure may carry no response at all.
  if (!response || response->status != 409) return std::nullopt;
  return officeConflictFromBody(wire::bodyOf(response->body));
}

std::string officeErrorText(std::string_view language, const std::exception_ptr& error) {
  // Connectivity is tested first; a 409 or any other failure falls through to the supply text.
  if (isConnectivityError(error)) return tr("offNoInternetPlain", language);
  return app::supply::supplyErrorText(language, error);
}

}  // namespace app::office
