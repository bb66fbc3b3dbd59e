#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/dispatch/dispatch_block.h"
#include "json/json.h"

namespace app {

// The blocks of every driver and vehicle of an organisation, and whether the current
// user may override them. `checked` tells a readiness that the server answered (clear or
// not) from one that is not known: still loading, failed, or without an organisation. An
// unchecked readiness has no blocks and no right to override, so a gate must not read
// its emptiness as "clear".
struct DispatchReadiness {
  using Blocks = std::vector<DispatchBlock>;

  std::map<std::string, Blocks> drivers;   // driver id to a non-empty list
  std::map<std::string, Blocks> vehicles;  // vehicle id to a non-empty list
  bool canOverride = false;
  bool checked = false;

  // The readiness of an answer body, checked: a value that is not an object reads as an
  // empty one; ids whose lists hold no valid block are left out; "canOverride" only when
  // it is exactly the JSON true.
  static DispatchReadiness parse(const fw::Json& answer);

  // The blocks that concern a chosen driver and vehicle, the driver's first. A none or
  // empty id adds nothing for its side.
  Blocks blocksFor(const std::optional<std::string>& driverId, const std::optional<std::string>& vehicleId) const;

  bool operator==(const DispatchReadiness&) const = default;
};

}  // namespace app
