#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// An invitation to join the organisation with one role.
struct Invitation {
  std::string id;
  std::string email;
  std::string roleCode;
  std::string status = "pending";
  std::optional<std::string> expiresAt;  // ISO 8601, as the server sent it

  static Invitation fromJson(const fw::Json& object);
  bool isPending() const { return status == "pending"; }

  bool operator==(const Invitation&) const = default;
};

}  // namespace app
