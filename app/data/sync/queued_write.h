#pragma once

#include <nlohmann/json.hpp>

#include <optional>

#include "json/json.h"

namespace app {

// The result of a queued write: the local row's data as written (always with "id", never
// with view keys), or none after a delete.
struct QueuedWrite {
  std::optional<fw::Json> row;

  bool operator==(const QueuedWrite&) const = default;
};

}  // namespace app
