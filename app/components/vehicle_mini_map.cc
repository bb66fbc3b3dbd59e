#include "components/vehicle_mini_map.h"

#include <pangomm/layout.h>
#include <state/state.h>

#include "components/fixed_style.h"
#include "components/live_dot.h"
#include "components/map_attribution.h"
#include "components/map_colors.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr char kCreditCss[] =
    "label { color: #6B7280; font-size: 10pt; background-color: rgba(255,255,255,0.85); border-radius: 4px;"
    " padding: 1px 4px; }";
constexpr int kCreditInset = 6;

// The height of the map's attribution box: the credit stands above it rather than on it.
int attributionHeight(Gtk::Widget& widget) {
  auto layout = widget.create_pango_layout(MapAttribution(false).text());
  Pango::FontDescription font;
  font.set_size(10 * PANGO_SCALE);
  layout->set_font_description(font);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return h + 4;
}

}  // namespace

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

  credit_.set_name(kCreditKey);
  applyFixedStyle(credit_, kCreditCss);
  // The credit's place belongs to the map, which is never mirrored: right in both
  // directions.
  credit_.set_direction(Gtk::TEXT_DIR_LTR);
  credit_.set_halign(Gtk::ALIGN_END);
  credit_.set_valign(Gtk::ALIGN_END);
  credit_.set_margin_end(kCreditInset);
  credit_.set_margin_bottom(kCreditInset + attributionHeight(*this));
  add_overlay(credit_);
  set_overlay_pass_through(credit_, true);
  show_all_children();
  ref_.rebuild();
}

void VehicleMiniMap::build() {
  const std::string language = ref_.watch(localeProvider);
  credit_.set_text(tr("mapCredit", language));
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
