#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A concrete mix that quality control has put on hold.
struct HeldMix {
  std::string id;                     // "" when absent
  std::string code;                   // "" when absent
  std::string name;                   // "" when absent
  std::optional<std::string> reason;  // a non-empty string, else none

  // Anything but an object reads as an empty mix.
  static HeldMix fromJson(const fw::Json& value);
  bool operator==(const HeldMix&) const = default;
};

}  // namespace app
