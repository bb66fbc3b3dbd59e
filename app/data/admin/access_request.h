#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// A request for access to the organisation, left by a person who is not a member yet.
struct AccessRequest {
  std::string id;
  std::string email;
  std::string status = "pending";  // "pending", "approved" or "rejected"
  std::optional<std::string> displayName;
  std::optional<std::string> note;
  std::optional<std::string> createdAt;  // ISO 8601, as the server sent it

  static AccessRequest fromJson(const fw::Json& object);
  // The display name, else the e-mail.
  std::string title() const { return displayName ? *displayName : email; }

  bool operator==(const AccessRequest&) const = default;
};

}  // namespace app
