#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One health-and-safety reason why a driver or a vehicle may not be given work, as the
// server words it: an expired licence or medical fitness, a driver declared unfit, a
// vehicle out of service or with an open unsafe defect.
struct DispatchBlock {
  std::string code;     // never blank
  std::string message;  // the server's own wording, possibly empty
  fw::Json detail;      // an object; may hold "expiresAt" or "nextDueAt"

  // A block, or none unless the value is an object whose "code" is a text with something
  // besides blanks. The code is kept untrimmed; a missing message is empty and a detail
  // that is not an object is the empty object.
  static std::optional<DispatchBlock> fromJson(const fw::Json& value);
  // The valid blocks of a list, in order; no blocks for a value that is not a list.
  static std::vector<DispatchBlock> parseList(const fw::Json& value);

  bool operator==(const DispatchBlock&) const = default;
};

}  // namespace app
