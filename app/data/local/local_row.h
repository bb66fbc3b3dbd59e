#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One row of a scope's table as the readers return it: the record's data decoded (an
// empty object when the stored text is not a JSON object) beside its bookkeeping.
struct LocalRow {
  std::string id;
  std::int64_t version = 0;
  fw::Json data = fw::Json::object();
  std::string origin;
  // Set while the row is a tombstone of a queued local delete.
  std::optional<std::string> deletedAt;

  // The row holds a local change that the server has not acknowledged.
  bool isPending() const { return origin != "server"; }
  bool operator==(const LocalRow&) const = default;
};

}  // namespace app
