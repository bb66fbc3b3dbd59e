#pragma once

#include <string>

#include "json/json.h"

namespace app {

// One check of the tracking server's readiness for a tracker.
struct ReadinessCheck {
  std::string key;
  bool ok = false;
  std::string detail;

  static ReadinessCheck fromJson(const fw::Json& object);
  fw::Json toJson() const;

  bool operator==(const ReadinessCheck&) const = default;
};

}  // namespace app
