#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "map/map_layer.h"
#include "map/map_marker.h"

namespace fw::map {

// The picture of a glyph marker (its glyph, size, family and colour) at the display scale
// `scale`: a clear square of 1.5 times the glyph's size, laid out anew, that the marker
// paints centred on its box.
Cairo::RefPtr<Cairo::ImageSurface> glyphImage(const MapMarker& marker, double scale);

// Paints the picture of `marker` (its draw callback, else its glyph) as a sprite kept per
// display scale, drawn from the marker when first painted at a scale, with the same pixels
// as the marker draws itself: for many markers of one look, which share the callback.
MapMarker::PaintSprites keptPicture(const MapMarker& marker);

// Markers drawn in list order, so the last one is on top and is the one a tap reaches
// first. Markers whose box lies outside the view are skipped, and so are the sprites of a
// marker that lie outside the clip. A box is drawn with its corner on the nearest whole
// pixel, at most half a pixel from its exact place.
class MarkerLayer : public MapLayer {
 public:
  MarkerLayer() = default;
  explicit MarkerLayer(std::vector<MapMarker> markers);

  void setMarkers(std::vector<MapMarker> markers);
  // Moves the markers at these indices of the list to these positions; other indices are
  // left out.
  void moveMarkers(const std::vector<std::pair<std::size_t, LatLng>>& moves);
  const std::vector<MapMarker>& markers() const { return markers_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;
  std::optional<MapHit> hitTest(const MapCamera& camera, PixelPoint screen) const override;
  std::optional<std::string> labelAt(const MapCamera& camera, PixelPoint screen) const override;
  bool animating() const override;
  std::vector<std::pair<PixelPoint, PixelSize>> animatedAreas(const MapCamera& camera) const override;

 private:
  using GlyphKey = std::tuple<char32_t, double, std::string, double, double, double, double, double>;

  const MapMarker* markerAt(const MapCamera& camera, PixelPoint screen, bool tappableOnly) const;
  void drawGlyph(const Cairo::RefPtr<Cairo::Context>& cr, const MapMarker& marker);

  std::vector<MapMarker> markers_;
  // Glyphs are laid out once per look and scale, then painted: a thousand markers must
  // not mean a thousand text layouts per frame.
  std::map<GlyphKey, Cairo::RefPtr<Cairo::ImageSurface>> glyphs_;
};

}  // namespace fw::map
