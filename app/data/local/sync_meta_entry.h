#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json.h"

namespace fw {
class Row;
}

namespace app {

// One row of `sync_meta`: a small value kept by the engine or another subsystem.
struct SyncMetaEntry {
  std::string key;
  std::string value;

  // Reads each column by name ("prefix.key" under a prefix); a NULL is an error.
  static SyncMetaEntry fromRow(const fw::Row& row, std::string_view prefix = {});
  bool operator==(const SyncMetaEntry&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  fw::Json toJson() const;
};

}  // namespace app
