#pragma once

#include <cairomm/surface.h>

#include <cstddef>
#include <list>
#include <unordered_map>

#include "map/tile_id.h"

namespace fw::map {

// Decoded tiles of one source, the least recently used dropped first.
class TileMemoryCache {
 public:
  explicit TileMemoryCache(std::size_t capacity);

  // The tile, now counted as just used; null when absent.
  Cairo::RefPtr<Cairo::ImageSurface> get(TileId tile);
  // The tile without touching its place in the order (for drawing fallbacks).
  Cairo::RefPtr<Cairo::ImageSurface> peek(TileId tile) const;
  void put(TileId tile, Cairo::RefPtr<Cairo::ImageSurface> image);
  bool contains(TileId tile) const { return entries_.contains(tile); }
  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Slot {
    Cairo::RefPtr<Cairo::ImageSurface> image;
    std::list<TileId>::iterator position;
  };

  std::size_t capacity_;
  std::list<TileId> order_;  // most recently used first
  std::unordered_map<TileId, Slot> entries_;
};

}  // namespace fw::map
