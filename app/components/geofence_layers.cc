/*
 * Draws the watched geofences on a map as circles or polygons, each with a named pin, and keeps
 * them up to date. Changes of organisation or read permission choose which zone list is followed;
 * a change of that list rebuilds the map layers from scratch and announces it. Drawing, hit tests
 * and labels then work on the finished layers, without reading the providers.
 */
#include "components/geofence_layers.h"

#include <state/async_value.h>
#include <ui/lucide.h>

#include <algorithm>

#include "components/base_map_layers.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr double kCircleOpacity = 0.10;
constexpr double kPolygonOpacity = 0.12;
constexpr double kBorderWidth = 2;

// Drops the old and new values: the callbacks read the container again, so one helper serves
// providers of different types.
template <class P>
fw::Subscription onAnyChange(fw::ProviderContainer& container, const P& provider, std::function<void()> changed) {
  return container.listen(provider, [changed](const auto&, const auto&) { changed(); });
}

}  // namespace

std::vector<GeofenceAnchor> geofenceAnchors(const std::vector<Geofence>& zones) {
  std::vector<GeofenceAnchor> anchors;
  for (const Geofence& zone : zones) {
    if (!zone.isWatched()) continue;
    if (zone.shape == GeofenceShape::circle) {
      anchors.push_back({*zone.center, zone});
      continue;
    }
    // The anchor of a ring is the plain mean of its points, not the centre of its area. Corners
    // (0,0), (0,4), (2,4) and (2,0) add up to 4 and 8, and divided by 4 give (1,2). Extra points
    // along one side pull the pin towards that side.
    double latitude = 0, longitude = 0;
    for (const auto& point : zone.ring) {
      latitude += point.latitude;
      longitude += point.longitude;
    }
    const auto n = static_cast<double>(zone.ring.size());
    anchors.push_back({fw::map::LatLng{latitude / n, longitude / n}, zone});
  }
  return anchors;
}

void GeofencePin::draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) const {
  drawMapPill(cr, box, kGeofenceTeal, fw::ui::lucide::flag, name, {});
}

void GeofencePin::paint(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) const {
  // Uses the same colour, icon and name as draw, so both ways of drawing give the same pin; a
  // change to one belongs in the other.
  paintMapPill(painter, corner, {kWidth, kHeight}, kGeofenceTeal, fw::ui::lucide::flag, name, {});
}

std::vector<std::shared_ptr<fw::map::MapLayer>> geofenceLayers(const std::vector<Geofence>& zones, GeofenceTap onTap) {
  const std::vector<GeofenceAnchor> anchors = geofenceAnchors(zones);
  // Without a watched zone there is no layer at all, not even an empty one for pins.
  if (anchors.empty()) return {};
  const auto teal = fw::map::Rgba::hex(kGeofenceTeal);
  std::vector<fw::map::MapCircle> circles;
  std::vector<fw::map::MapPolygon> polygons;
  std::vector<fw::map::MapMarker> pins;
  for (const GeofenceAnchor& anchored : anchors) {
    const Geofence& zone = anchored.zone;
    if (zone.shape == GeofenceShape::circle) {
      fw::map::MapCircle circle;
      circle.id = "geofence-circle-" + zone.id;
      circle.center = *zone.center;
      circle.radius = zone.radiusM.value_or(0);
      // The radius is a ground distance, so the circle grows and shrinks with the zoom, while its
      // border width stays in screen units.
      circle.radiusInMeters = true;
      circle.fill = teal.withAlpha(kCircleOpacity);
      circle.border = teal;
      circle.borderWidth = kBorderWidth;
      circles.push_back(std::move(circle));
    } else {
      fw::map::MapPolygon polygon;
      polygon.id = "geofence-polygon-" + zone.id;
      polygon.points = zone.ring;
      polygon.fill = teal.withAlpha(kPolygonOpacity);
      polygon.border = teal;
      polygon.borderWidth = kBorderWidth;
      polygons.push_back(std::move(polygon));
    }
    fw::map::MapMarker pin;
    pin.id = "geofence-pin-" + zone.id;
    pin.position = anchored.anchor;
    pin.size = {GeofencePin::kWidth, GeofencePin::kHeight};
    pin.anchor = {0.5, 0.5};
    pin.label = zone.name;
    // The closure owns a pin with a copy of the name, because the zones passed in may be gone when
    // the map paints; recompute passes a local list.
    pin.sprites = [drawn = GeofencePin{zone.name}](fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) {
      drawn.paint(painter, corner);
    };
    // Captures the whole zone by value for the same reason. Without a handler the pin gets no tap
    // action.
    if (onTap) pin.onTap = [onTap, zone] { onTap(zone); };
    pins.push_back(std::move(pin));
  }
  std::vector<std::shared_ptr<fw::map::MapLayer>> layers;
  if (!circles.empty()) layers.push_back(std::make_shared<fw::map::CircleLayer>(std::move(circles)));
  if (!polygons.empty()) layers.push_back(std::make_shared<fw::map::PolygonLayer>(std::move(polygons)));
  // Pins go last so that they are drawn over the areas. This layer is never empty here, as each
  // anchor has added a pin.
  layers.push_back(std::make_shared<fw::map::MarkerLayer>(std::move(pins)));
  return layers;
}

GeofenceLayer::GeofenceLayer(fw::ProviderContainer& container, GeofenceTap onTap)
    : container_(&container), onTap_(std::move(onTap)) {
  subscriptions_.push_back(onAnyChange(*container_, effectiveOrgIdProvider, [this] {
    // A notification that leaves the organisation as it was is ignored, which spares a new
    // subscription and a rebuild.
    if (container_->read(effectiveOrgIdProvider) != orgId_) follow();
  }));
  subscriptions_.push_back(onAnyChange(*container_, canReadGeofencesProvider, [this] { follow(); }));
  follow();
}

// Follows the list of the effective organisation, only while zones may be read.
void GeofenceLayer::follow() {
  // The old list is dropped before orgId_ changes, so it cannot trigger a rebuild for the new
  // organisation. An empty listSubscription_ also tells recompute that no zones may be shown.
  listSubscription_.clear();
  orgId_ = container_->read(effectiveOrgIdProvider);
  if (container_->read(canReadGeofencesProvider) && orgId_ && !orgId_->empty())
    listSubscription_.push_back(onAnyChange(*container_, geofencesProvider(orgId_), [this] { recompute(); }));
  // Runs even when nothing is followed, so that the zones of the former organisation, or those no
  // longer readable, leave the map.
  recompute();
}

void GeofenceLayer::recompute() {
  std::vector<Geofence> zones;
  // A list that has no value yet counts as no zones, so the map shows none until one arrives.
  if (!listSubscription_.empty()) zones = container_->read(geofencesProvider(orgId_)).valueOrNull().value_or(zones);
  layers_ = geofenceLayers(zones, onTap_);
  changed();
}

void GeofenceLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) {
  for (const auto& layer : layers_) layer->draw(cr, camera);
}

std::optional<fw::map::MapHit> GeofenceLayer::hitTest(const fw::map::MapCamera& camera,
                                                      fw::map::PixelPoint screen) const {
  // Searches against the drawing order, topmost layer first: a tap where a pin covers its circle
  // reaches the pin.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (auto hit = (*it)->hitTest(camera, screen)) return hit;
  return std::nullopt;
}

std::optional<std::string> GeofenceLayer::labelAt(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const {
  // Same order as hitTest, so that the label comes from the topmost layer that has one at that
  // point.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (auto label = (*it)->labelAt(camera, screen)) return label;
  return std::nullopt;
}

}  // namespace app
