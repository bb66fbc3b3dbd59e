#include "map/map_layer.h"

namespace fw::map {

std::optional<MapHit> MapLayer::hitTest(const MapCamera&, PixelPoint) const { return std::nullopt; }

std::optional<std::string> MapLayer::labelAt(const MapCamera&, PixelPoint) const { return std::nullopt; }

bool MapLayer::animating() const { return false; }

std::vector<std::pair<PixelPoint, PixelSize>> MapLayer::animatedAreas(const MapCamera&) const { return {}; }

void MapLayer::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  changed();
}

Subscription MapLayer::onChanged(std::function<void()> callback) {
  return changed_.subscribe([callback = std::move(callback)](const Unit&) { callback(); });
}

void MapLayer::changed() { changed_.emit(Unit{}); }

}  // namespace fw::map
