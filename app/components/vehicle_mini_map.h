#pragma once

#include <gtkmm/overlay.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polyline_layer.h>
#include <state/widget_ref.h>

#include <optional>
#include <vector>

#include "components/mini_map_marker.h"

namespace app {

// A fixed map card of one or two positions (a vehicle's last fix, or a route's start and
// end) with their live or stale dots and, optionally, the route's trail. It takes no
// gesture and never moves after it is built. Rounded at 14, full width, of the given
// height. Layers, bottom to top: street tiles, the site circles, the trail (two points
// or more), the dots, the street attribution. The attribution is the map's one credit,
// "mapCredit" in the user's language with the licence page behind it, in the map's bottom
// right corner under the site legend's bottom inset, so that the legend, which takes the
// bottom right in right-to-left, stands clear of it.
class VehicleMiniMap : public Gtk::Overlay {
 public:
  static constexpr const char* kKey = "vehicle-mini-map";
  static constexpr double kCornerRadius = 14;
  static constexpr double kMarkerBox = 28;
  static constexpr double kTrailSimplification = 0.3;

  struct Inputs {
    fw::map::LatLng center;
    std::vector<MiniMapMarker> markers;
    std::vector<fw::map::LatLng> trail;
    std::optional<fw::map::Rgba> trailColor;  // none: brand blue
    int height = 180;
    double zoom = 12;
  };

  VehicleMiniMap(fw::ProviderContainer& container, Inputs inputs);

  fw::map::MapView& map() { return map_; }
  const std::shared_ptr<fw::map::PolylineLayer>& trailLayer() const { return trail_; }
  const std::shared_ptr<fw::map::MarkerLayer>& markerLayer() const { return markers_; }

 private:
  void build();
  std::vector<fw::map::MapMarker> dotMarkers(const std::string& language) const;

  Inputs inputs_;
  fw::map::MapView map_;
  std::shared_ptr<fw::map::PolylineLayer> trail_;
  std::shared_ptr<fw::map::MarkerLayer> markers_;
  fw::WidgetRef ref_;
};

}  // namespace app
