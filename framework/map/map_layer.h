#pragma once

#include <cairomm/context.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "async/broadcast.h"
#include "map/lat_lng.h"
#include "map/map_camera.h"

namespace fw::map {

// Something that a tap on the map reached: the id of a marker (or other shape) and what
// to run for it.
struct MapHit {
  std::string id;
  std::function<void()> onTap;
};

// A box of the screen that a change of a layer touched, pinned to the map: its corner lies
// `offset` from where `position` falls on the screen, so the view can place it under any
// camera.
struct ChangedBox {
  LatLng position;
  PixelPoint offset;
  PixelSize size;
};

// What a layer says when it changed: the boxes it touched when it knows them, or nothing,
// which asks for the whole view.
struct LayerChange {
  std::optional<std::vector<ChangedBox>> boxes;
};

// One layer of a map view, drawn above the tiles and the layers before it. A layer tells
// its view to draw again through changed(); the view subscribes while it holds the layer.
class MapLayer {
 public:
  MapLayer() = default;
  virtual ~MapLayer() = default;
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  // Draws in screen coordinates of the camera's view.
  virtual void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) = 0;
  // The topmost tappable thing of this layer under `screen`, if any.
  virtual std::optional<MapHit> hitTest(const MapCamera& camera, PixelPoint screen) const;
  // The accessible name of what lies under `screen` (the view shows it as a tooltip).
  virtual std::optional<std::string> labelAt(const MapCamera& camera, PixelPoint screen) const;
  // True while the layer shows something that moves on its own: the view then draws
  // again, a few times a second, the boxes that animatedAreas gives.
  virtual bool animating() const;
  // The screen boxes of what moves on its own, as origin and size; drawn again at each
  // step of the animation, and nothing else.
  virtual std::vector<std::pair<PixelPoint, PixelSize>> animatedAreas(const MapCamera& camera) const;

  bool visible() const { return visible_; }
  void setVisible(bool visible);

  [[nodiscard]] Subscription onChanged(std::function<void()> callback);
  [[nodiscard]] Subscription onChange(std::function<void(const LayerChange&)> callback);

 protected:
  void changed();
  // A change that touched only these boxes: the view draws again those alone.
  void changedWithin(std::vector<ChangedBox> boxes);

 private:
  Broadcast<LayerChange> changed_;
  bool visible_ = true;
};

}  // namespace fw::map
