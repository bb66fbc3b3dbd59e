#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace fw::map {

// One tile of the Web-Mercator pyramid: zoom z, column x (west to east) and row y (north
// to south), each of x and y in 0 .. 2^z - 1.
struct TileId {
  int z = 0;
  int x = 0;
  int y = 0;

  friend auto operator<=>(const TileId&, const TileId&) = default;
};

}  // namespace fw::map

template <>
struct std::hash<fw::map::TileId> {
  std::size_t operator()(const fw::map::TileId& t) const noexcept {
    return (static_cast<std::size_t>(t.z) << 58) ^ (static_cast<std::size_t>(t.x) << 29) ^
           static_cast<std::size_t>(t.y);
  }
};
