#pragma once

#include <map/circle_layer.h>
#include <map/map_layer.h>
#include <map/map_sprite_painter.h>
#include <map/marker_layer.h>
#include <map/polygon_layer.h>
#include <state/state.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/geofences/geofence.h"

namespace app {

// The zones' teal, #0D9488.
inline constexpr std::uint32_t kGeofenceTeal = 0x0D9488;

// A watched zone and the point where its pin stands: a circle's centre, or the mean of a
// polygon's ring.
struct GeofenceAnchor {
  fw::map::LatLng anchor;
  Geofence zone;
};

// The anchors of the watched zones, in the zones' order.
std::vector<GeofenceAnchor> geofenceAnchors(const std::vector<Geofence>& zones);

// The map pin of a zone: a teal chip (corners of 12) with a light shadow, a white flag
// and the name in white bold 12-point text on one line, cut with an ellipsis.
struct GeofencePin {
  static constexpr double kWidth = 150;
  static constexpr double kHeight = 28;

  std::string name;

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) const;
  // The same from a kept image (paintMapPill), its box's corner at `corner`.
  void paint(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) const;
};

// What a tap on a zone's pin does.
using GeofenceTap = std::function<void(const Geofence& zone)>;

// The layers of the watched zones, in drawing order: their circles (teal at 0.10, a 2 px
// border), their polygons (teal at 0.12, a 2 px border with round joins), then one pin a
// zone (150 by 28, centred on its anchor, keyed "geofence-pin-" and the id). Empty when
// no zone is watched.
std::vector<std::shared_ptr<fw::map::MapLayer>> geofenceLayers(const std::vector<Geofence>& zones, GeofenceTap onTap);

// The zones layer of a map: the layers of the effective organisation's zones stacked over
// the map, following the list as it changes; nothing without the right to read zones or
// while the list has no value. A tap on a pin runs `onTap`.
class GeofenceLayer : public fw::map::MapLayer {
 public:
  // The container must outlive the layer.
  GeofenceLayer(fw::ProviderContainer& container, GeofenceTap onTap);

  const std::vector<std::shared_ptr<fw::map::MapLayer>>& layers() const { return layers_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) override;
  std::optional<fw::map::MapHit> hitTest(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const override;
  std::optional<std::string> labelAt(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const override;

 private:
  void follow();
  void recompute();

  fw::ProviderContainer* container_;
  GeofenceTap onTap_;
  std::optional<std::string> orgId_;
  std::vector<fw::Subscription> subscriptions_;
  std::vector<fw::Subscription> listSubscription_;
  std::vector<std::shared_ptr<fw::map::MapLayer>> layers_;
};

}  // namespace app
