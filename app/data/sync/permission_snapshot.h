#pragma once

#include <json/json.h>

#include <chrono>
#include <optional>
#include <string>

namespace app {

// A token that the server issued to this installation for one organisation: queued
// writes carry it so that the server judges them by the rights the user had when the
// device last registered.
struct PermissionSnapshot {
  std::string token;
  std::string orgId;
  std::chrono::system_clock::time_point expiresAt;

  // Usable at `t` when it expires more than 120 s after `t`.
  bool usableAt(std::chrono::system_clock::time_point t) const;

  // Only an object whose "token" and "orgId" are texts and whose "expiresAt" reads as an
  // ISO 8601 date and time; anything else is no snapshot.
  static std::optional<PermissionSnapshot> fromJson(const fw::Json& value);
  // {"token", "orgId", "expiresAt": ISO 8601 in UTC with milliseconds}.
  fw::Json toJson() const;

  bool operator==(const PermissionSnapshot&) const = default;
};

}  // namespace app
