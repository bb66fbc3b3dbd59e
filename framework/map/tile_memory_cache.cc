/*
 * Pairs a map for lookup with a list for the order of use; each slot holds its tile's place in the
 * list, so the two must change together.
 */
#include "map/tile_memory_cache.h"

#include <algorithm>

namespace fw::map {

// At least 1, so a tile just put in is never dropped at once.
TileMemoryCache::TileMemoryCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

Cairo::RefPtr<Cairo::ImageSurface> TileMemoryCache::get(TileId tile) {
  auto it = entries_.find(tile);
  if (it == entries_.end()) return {};
  // Splicing moves the node itself, so the stored iterator stays valid.
  order_.splice(order_.begin(), order_, it->second.position);
  return it->second.image;
}

Cairo::RefPtr<Cairo::ImageSurface> TileMemoryCache::peek(TileId tile) const {
  auto it = entries_.find(tile);
  return it == entries_.end() ? Cairo::RefPtr<Cairo::ImageSurface>() : it->second.image;
}

void TileMemoryCache::put(TileId tile, Cairo::RefPtr<Cairo::ImageSurface> image) {
  if (auto it = entries_.find(tile); it != entries_.end()) {
    it->second.image = std::move(image);
    order_.splice(order_.begin(), order_, it->second.position);
    return;
  }
  order_.push_front(tile);
  entries_.emplace(tile, Slot{std::move(image), order_.begin()});
  while (entries_.size() > capacity_) {
    // The map entry goes first, while the list still holds its key.
    entries_.erase(order_.back());
    order_.pop_back();
  }
}

}  // namespace fw::map
