#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A new concrete mix (a formulation), as the creation request sends it.
struct MixDraft {
  std::string orgId;
  std::string code;  // "" when none was entered
  std::string name;  // "" when none was entered
  std::optional<std::string> strengthClass;
  std::optional<std::int64_t> slumpMm;
  std::optional<std::string> additiveLabel;
  std::optional<std::string> notes;
  std::optional<std::int64_t> maxDischargeMinutes;

  // "orgId", "code", "name" always; "strengthClass" when not empty; "slumpMm" when given;
  // "additiveLabel" and "notes" when not empty; "maxDischargeMinutes" when given.
  fw::Json toJson() const;
};

}  // namespace app
