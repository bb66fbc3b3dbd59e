#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/supply/supply_summary.h"

namespace app::supply {

// One tile of the supply hub.
struct HubTile {
  std::string titleKey;
  std::string subtitleKey;
  std::string route;
  char32_t glyph = 0;
  std::uint32_t color = 0;  // the tile's accent
  std::optional<std::int64_t> count;
  std::optional<std::uint32_t> badgeColor;  // none: the accent

  // The badge shows for a count of 1 or more only.
  bool showsBadge() const { return count && *count >= 1; }
  std::uint32_t badge() const { return badgeColor.value_or(color); }

  bool operator==(const HubTile&) const = default;
};

// The hub's fifteen tiles in their order, with their counters from `summary` (none while
// it has not loaded or could not be), kept when `canOpen` allows their route.
std::vector<HubTile> hubTiles(const std::optional<SupplySummary>& summary,
                              const std::function<bool(std::string_view)>& canOpen);

// The columns of the hub's grid in a window `width` wide: as few as keep each column at
// most 520 wide, with 16 around the grid and 12 between its tiles.
int hubColumns(int width);

}  // namespace app::supply
