#include "map/marker_layer.h"

#include <glib.h>
#include <pango/pangocairo.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "map/drawn_parts.h"
#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"

namespace fw::map {

namespace {

bool boxContains(const MapMarker& m, PixelPoint origin, PixelPoint p) {
  return p.x >= origin.x && p.x < origin.x + m.size.width && p.y >= origin.y && p.y < origin.y + m.size.height;
}

bool boxVisible(const MapMarker& m, PixelPoint origin, PixelSize view) {
  return origin.x + m.size.width >= 0 && origin.y + m.size.height >= 0 && origin.x <= view.width &&
         origin.y <= view.height;
}

// The box's corner moved to the nearest whole pixel of the context, as the tiles' edges
// are: a marker's image then lands pixel for pixel instead of being resampled, which
// blurs it and costs several times as much to paint.
PixelPoint snappedToDevice(const Cairo::RefPtr<Cairo::Context>& cr, PixelPoint p) {
  cr->user_to_device(p.x, p.y);
  p.x = std::round(p.x);
  p.y = std::round(p.y);
  cr->device_to_user(p.x, p.y);
  return p;
}

double deviceScaleOf(const Cairo::RefPtr<Cairo::Context>& cr) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr->cobj()), &sx, &sy);
  return std::max(sx, 1.0);
}

// Past this many boxes a change is said as a change of the whole view: a region of many
// boxes costs more to build and walk than drawing the view again from its kept frame.
constexpr std::size_t kMostChangedBoxes = 64;

// Where a marker paints: its box, and its glyph's square where that is larger, with two
// pixels around for the snapping of its corner to whole pixels and the antialiasing.
ChangedBox paintedBox(const MapMarker& m) {
  constexpr double kMargin = 2;
  PixelPoint offset = m.boxOrigin({0, 0});
  PixelSize size = m.size;
  if (m.glyph != 0 && !m.draw && !m.image) {
    const double side = m.glyphSize * 1.5;
    const double grow = std::max(0.0, side - std::min(size.width, size.height)) / 2;
    offset = {offset.x - grow, offset.y - grow};
    size = {size.width + 2 * grow, size.height + 2 * grow};
  }
  return ChangedBox{
      m.position, {offset.x - kMargin, offset.y - kMargin}, {size.width + 2 * kMargin, size.height + 2 * kMargin}};
}

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> glyphImage(const MapMarker& m, double scale) {
  const int side = static_cast<int>(std::ceil(m.glyphSize * 1.5 * scale));
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, side, side);
  cairo_surface_set_device_scale(image->cobj(), scale, scale);
  auto gc = Cairo::Context::create(image);
  auto layout = Pango::Layout::create(gc);
  Pango::FontDescription font;
  font.set_family(m.glyphFamily);
  font.set_absolute_size(m.glyphSize * PANGO_SCALE);
  layout->set_font_description(font);
  gchar utf8[8] = {};
  g_unichar_to_utf8(static_cast<gunichar>(m.glyph), utf8);
  layout->set_text(utf8);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  const double logical = side / scale;
  gc->move_to((logical - w) / 2, (logical - h) / 2);
  gc->set_source_rgba(m.glyphColor.red, m.glyphColor.green, m.glyphColor.blue, m.glyphColor.alpha);
  layout->show_in_cairo_context(gc);
  return image;
}

MapMarker::PaintSprites keptPicture(const MapMarker& marker) {
  struct Picture {
    MapMarker marker;
    std::vector<std::pair<double, std::shared_ptr<const MapSprite>>> sprites;
    const MapSprite& at(double scale) {
      for (const auto& [s, sprite] : sprites)
        if (s == scale) return *sprite;
      const MapMarker& m = marker;
      std::shared_ptr<const MapSprite> sprite;
      if (m.draw) {
        sprite =
            MapSprite::drawn(m.size, scale, {}, [&](const Cairo::RefPtr<Cairo::Context>& cr) { m.draw(cr, m.size); });
      } else {
        // The glyph's square where the marker paints it, centred on the box, in an image
        // starting on a whole pixel: a square at a half pixel is resampled as it is there.
        const auto image = glyphImage(m, scale);
        const double side = image->get_width() / scale;
        const PixelPoint at{(m.size.width - side) / 2, (m.size.height - side) / 2};
        const PixelPoint corner{std::floor(std::min(0.0, at.x)), std::floor(std::min(0.0, at.y))};
        const PixelSize size{std::ceil(std::max(m.size.width, at.x + side)) - corner.x,
                             std::ceil(std::max(m.size.height, at.y + side)) - corner.y};
        sprite = MapSprite::drawn(size, scale, corner, [&](const Cairo::RefPtr<Cairo::Context>& cr) {
          cr->set_source(image, at.x - corner.x, at.y - corner.y);
          cr->paint();
        });
      }
      sprites.emplace_back(scale, sprite);
      return *sprite;
    }
  };
  auto picture = std::make_shared<Picture>();
  picture->marker = marker;
  picture->marker.sprites = {};
  picture->marker.onTap = {};
  return
      [picture](MapSpritePainter& painter, PixelPoint corner) { painter.paint(picture->at(painter.scale()), corner); };
}

MarkerLayer::MarkerLayer(std::vector<MapMarker> markers) : markers_(std::move(markers)) {}

// A few markers replaced by a few (a pin moving along its route at each tick, say) are
// said as the boxes they covered and cover now.
void MarkerLayer::setMarkers(std::vector<MapMarker> markers) {
  const bool few = markers_.size() + markers.size() <= kMostChangedBoxes;
  std::vector<ChangedBox> boxes;
  if (few) {
    for (const MapMarker& m : markers_) boxes.push_back(paintedBox(m));
    for (const MapMarker& m : markers) boxes.push_back(paintedBox(m));
  }
  markers_ = std::move(markers);
  if (few)
    changedWithin(std::move(boxes));
  else
    changed();
}

void MarkerLayer::moveMarkers(const std::vector<std::pair<std::size_t, LatLng>>& moves) {
  const bool few = 2 * moves.size() <= kMostChangedBoxes;
  std::vector<ChangedBox> boxes;
  bool moved = false;
  for (const auto& [index, position] : moves)
    if (index < markers_.size()) {
      if (few) boxes.push_back(paintedBox(markers_[index]));
      markers_[index].position = position;
      if (few) boxes.push_back(paintedBox(markers_[index]));
      moved = true;
    }
  if (!moved) return;
  if (few)
    changedWithin(std::move(boxes));
  else
    changed();
}

void MarkerLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  // A marker outside what is drawn again (the boxes of an animation step, say) is not
  // drawn at all: its text would be laid out for nothing.
  const DrawnParts parts(cr);
  MapSpritePainter painter(cr);
  for (const MapMarker& m : markers_) {
    const PixelPoint origin = m.boxOrigin(camera.toScreen(m.position));
    if (!boxVisible(m, origin, camera.viewport()) || !parts.touches(origin.x, origin.y, m.size.width, m.size.height))
      continue;
    if (m.sprites) {
      // On the nearest whole pixel of the target, as other boxes are.
      const PixelPoint p = painter.toPixels(origin);
      m.sprites(painter, painter.aligned() ? painter.toUser({std::round(p.x), std::round(p.y)}) : origin);
      continue;
    }
    const PixelPoint corner = snappedToDevice(cr, origin);
    cr->save();
    cr->translate(corner.x, corner.y);
    if (m.draw) {
      m.draw(cr, m.size);
    } else if (m.image) {
      cr->set_source(m.image, 0, 0);
      cr->paint();
    } else if (m.glyph != 0) {
      drawGlyph(cr, m);
    }
    cr->restore();
  }
}

void MarkerLayer::drawGlyph(const Cairo::RefPtr<Cairo::Context>& cr, const MapMarker& m) {
  const double scale = deviceScaleOf(cr);
  const GlyphKey key{m.glyph,           m.glyphSize,        m.glyphFamily, m.glyphColor.red, m.glyphColor.green,
                     m.glyphColor.blue, m.glyphColor.alpha, scale};
  auto& image = glyphs_[key];
  if (!image) image = glyphImage(m, scale);
  const double logical = image->get_width() / scale;
  cr->set_source(image, (m.size.width - logical) / 2, (m.size.height - logical) / 2);
  cr->paint();
}

const MapMarker* MarkerLayer::markerAt(const MapCamera& camera, PixelPoint screen, bool tappableOnly) const {
  for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
    if (tappableOnly && !it->onTap) continue;
    if (boxContains(*it, it->boxOrigin(camera.toScreen(it->position)), screen)) return &*it;
  }
  return nullptr;
}

std::optional<MapHit> MarkerLayer::hitTest(const MapCamera& camera, PixelPoint screen) const {
  const MapMarker* m = markerAt(camera, screen, true);
  if (!m) return std::nullopt;
  return MapHit{m->id, m->onTap};
}

bool MarkerLayer::animating() const {
  return std::any_of(markers_.begin(), markers_.end(), [](const MapMarker& m) { return m.animated; });
}

std::vector<std::pair<PixelPoint, PixelSize>> MarkerLayer::animatedAreas(const MapCamera& camera) const {
  std::vector<std::pair<PixelPoint, PixelSize>> areas;
  for (const MapMarker& m : markers_)
    if (m.animated) {
      const PixelPoint origin = m.boxOrigin(camera.toScreen(m.position));
      if (m.animatedPart)
        areas.emplace_back(PixelPoint{origin.x + m.animatedPart->first.x, origin.y + m.animatedPart->first.y},
                           m.animatedPart->second);
      else
        areas.emplace_back(origin, m.size);
    }
  return areas;
}

std::optional<std::string> MarkerLayer::labelAt(const MapCamera& camera, PixelPoint screen) const {
  for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
    if (it->label.empty()) continue;
    if (boxContains(*it, it->boxOrigin(camera.toScreen(it->position)), screen)) return it->label;
  }
  return std::nullopt;
}

}  // namespace fw::map
