#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The input of a new paper. `withFile` says whether its file goes with it (the first
// photo, a scanned PDF); it takes no part in equality or the hash.
struct DocumentDraft {
  std::string orgId;
  std::string entityType;
  std::string entityId;
  std::string documentType;
  std::string storageKey;  // the outside reference without a file, else empty
  bool withFile = false;
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;

  // "orgId", "entityType", "entityId" (trimmed), "documentType", "storageKey" (trimmed,
  // only without a file), then "documentNumber", "issuedAt", "expiresAt" (trimmed, only
  // when not blank).
  fw::Json toJson() const;

  // The name of the first field that makes the draft unacceptable, checked in this
  // order: "entityType", "documentType", "entityId" (blank or over 64 characters),
  // "storageKey" (without a file: blank or over 500), "documentNumber" (over 80); none
  // when it may be sent.
  std::optional<std::string> validationError() const;

  bool operator==(const DocumentDraft& other) const;
};

}  // namespace app

template <>
struct std::hash<app::DocumentDraft> {
  std::size_t operator()(const app::DocumentDraft& draft) const noexcept;
};
