/*
 * Supplies the defaults for a layer with nothing to tap, name or animate, and sends its changes to
 * subscribers. Both kinds of subscription listen to the same broadcast.
 */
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
  // The wrapper drops the boxes, so these callbacks cannot tell a partial change from a full one.
  return changed_.subscribe([callback = std::move(callback)](const LayerChange&) { callback(); });
}

Subscription MapLayer::onChange(std::function<void(const LayerChange&)> callback) {
  return changed_.subscribe(std::move(callback));
}

void MapLayer::changed() { changed_.emit(LayerChange{}); }

// An empty list here still counts as known boxes, unlike the absent list that changed() sends.
void MapLayer::changedWithin(std::vector<ChangedBox> boxes) { changed_.emit(LayerChange{std::move(boxes)}); }

}  // namespace fw::map
