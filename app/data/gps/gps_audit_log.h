#pragma once

#include <string>

#include "json/json.h"

namespace app {

// One entry of an installation's history.
struct GpsAuditLog {
  std::string id;
  std::string action;
  std::string createdAt;
  fw::Json metadata = fw::Json::object();

  static GpsAuditLog fromJson(const fw::Json& object);
  fw::Json toJson() const;

  bool operator==(const GpsAuditLog&) const = default;
};

}  // namespace app
