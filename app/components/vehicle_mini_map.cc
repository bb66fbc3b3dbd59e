#include "components/vehicle_mini_map.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_dot.h"
#include "components/map_attribution.h"
#include "components/map_colors.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"

namespace app {

VehicleMiniMap::VehicleMiniMap(fw::ProviderContainer& container, Inputs inputs)
    : inputs_(std::move(inputs)), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_hexpand(true);
  set_vexpand(false);
  set_size_request(-1, inputs_.height);

  map_.setGestures(fw::map::MapGestures::none());
  map_.set_can_focus(false);
  map_.setCornerRadius(kCornerRadius);
  map_.moveTo(inputs_.center, inputs_.zoom);
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, kMiniMapTileClientId})));
  MapAttribution(false).applyTo(map_, container);
  if (auto circles = container.read(siteCirclesLayerProvider)) map_.addLayer(circles);

  if (inputs_.trail.size() >= 2) {
    fw::map::MapPolyline line;
    line.id = "trail";
    line.points = inputs_.trail;
    line.color = inputs_.trailColor.value_or(MapColors::brandBlue);
    trail_ = std::make_shared<fw::map::PolylineLayer>(std::vector{line}, kTrailSimplification);
    map_.addLayer(trail_);
  }
  if (!inputs_.markers.empty()) {
    markers_ = std::make_shared<fw::map::MarkerLayer>();
    map_.addLayer(markers_);
  }
  add(map_);

  show_all_children();
  ref_.rebuild();
}

void VehicleMiniMap::build() {
  const std::string language = ref_.watch(localeProvider);
  map_.setAttribution(tr("mapCredit", language), MapAttribution(false).url());
  if (markers_) markers_->setMarkers(dotMarkers(language));
}

std::vector<fw::map::MapMarker> VehicleMiniMap::dotMarkers(const std::string& language) const {
  std::vector<fw::map::MapMarker> out;
  int index = 0;
  for (const MiniMapMarker& m : inputs_.markers) {
    fw::map::MapMarker marker;
    marker.id = "position-" + std::to_string(index++);
    marker.position = {m.latitude, m.longitude};
    marker.size = {kMarkerBox, kMarkerBox};
    marker.label = tr(m.live ? "movingChip" : "stoppedChip", language);
    marker.draw = [live = m.live](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
      LiveDot::paint(cr, box.width / 2, box.height / 2, live);
    };
    out.push_back(std::move(marker));
  }
  return out;
}

}  // namespace app
