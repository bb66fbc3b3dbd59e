#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace app::office {

// What a 409 of the office's server says collided.
enum class OfficeConflictKind { duplicate, possibleDuplicate, versionConflict, invalidStatus, invoiceNumberTaken, other };

// The name a kind is stored under on a refused draft ("possibleDuplicate", ...).
std::string_view conflictKindName(OfficeConflictKind kind);

// An existing record the server named as colliding with the new one.
struct DuplicateMatch {
  std::string id;
  std::string field;  // "name", "phone", "taxId", ...
  std::string label;  // the trimmed label, else the id

  static DuplicateMatch fromJson(const fw::Json& row);
  fw::Json toJson() const;

  bool operator==(const DuplicateMatch&) const = default;
};

struct OfficeConflict {
  OfficeConflictKind kind = OfficeConflictKind::other;
  std::optional<std::string> message;
  std::vector<DuplicateMatch> matches;
  std::optional<fw::Json> current;  // a non-empty object, as the record now stands
};

// The user's answer to a conflict.
enum class ConflictChoice { none, reload, applyAgain, keepBoth };

// The conflict a body names: its code from "error", else "code"; anything that is no
// object reads as a conflict of kind `other` with nothing else.
OfficeConflict officeConflictFromBody(const fw::Json& body);

// The conflict of an HTTP failure answered with 409; none for everything else.
std::optional<OfficeConflict> officeConflictOf(const std::exception_ptr& error);

// The user text of an office failure: "offNoInternetPlain" for a lost connection, else
// the supply text of the failure.
std::string officeErrorText(std::string_view language, const std::exception_ptr& error);

}  // namespace app::office
