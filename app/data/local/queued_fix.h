#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/json.h"

namespace fw {
class Row;
}

namespace app {

// One row of `gps_fix_queue`: a driver position fix waiting to be sent. The fix queue
// writes these rows with statements of its own, so there is no insert form.
struct QueuedFix {
  std::int64_t id = 0;
  std::int64_t fixAt = 0;
  std::string payload;
  std::int64_t attempts = 0;
  std::int64_t createdAt = 0;

  static QueuedFix fromRow(const fw::Row& row, std::string_view prefix = {});
  bool operator==(const QueuedFix&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  fw::Json toJson() const;
};

}  // namespace app
