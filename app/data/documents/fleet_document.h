#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One paper of a driver, a vehicle, a customer or another owner, as the client knows it:
// a server record, a row of the offline store, or a paper created offline under a client
// id. Immutable.
struct FleetDocument {
  std::string id;
  std::string entityType;  // "driver", "vehicle", "customer", "other" (or "mission", "work_order")
  std::string entityId;
  std::string documentType;
  std::optional<std::string> documentNumber;
  std::optional<std::string> expiresAt;  // ISO 8601 date or date and time, as the server sent it
  std::string storageKey;                // never absent: empty when the server sends none
  std::optional<std::string> createdAt;

  // Lenient: a missing or mistyped member takes its default, never a failure. The same
  // reader serves server answers and store rows.
  static FleetDocument fromJson(const fw::Json& json);

  // True when the expiry parses and lies before `now`; a date alone is local midnight at
  // the start of that day.
  bool isExpired(std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;
  // A file the server stores and serves ("fleet/...").
  bool isStoredFile() const;
  // The key when it is a web address ("http://", "https://").
  std::optional<std::string> storageUrl() const;

  bool operator==(const FleetDocument&) const = default;
};

}  // namespace app
