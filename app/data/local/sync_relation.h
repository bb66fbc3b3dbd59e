#pragma once

#include <span>
#include <string_view>

namespace app {

// A related record embedded into a composed row: the row's `foreignKey` holds the id of
// a row of the scope `target`, whose `columns` are copied under `field`. An empty
// column list copies the whole related row.
struct SyncRelation {
  std::string_view field;
  std::string_view foreignKey;
  std::string_view target;
  std::span<const std::string_view> columns;
};

}  // namespace app
