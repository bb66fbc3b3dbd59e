#pragma once

#include <string>

#include "json/json.h"

namespace app {

// The last command of an installation, as its live status names it.
struct StatusLastCommand {
  std::string id;
  std::string type;
  std::string deliveryStatus;
  std::string result;
  std::string createdAt;

  static StatusLastCommand fromJson(const fw::Json& object);
  fw::Json toJson() const;

  bool operator==(const StatusLastCommand&) const = default;
};

}  // namespace app
