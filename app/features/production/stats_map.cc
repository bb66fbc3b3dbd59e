/*
 * Draws the delivered sites of one statistics answer as circles on a map, with a card for the
 * selected site and a banner counting the sites that have no place. The constructor does what
 * happens once: it derives the pins and their scale, stacks the layers, aims the camera, builds
 * both overlays and only then starts the first rebuild. Afterwards build() renews the translated
 * texts and select() changes the choice. Both end in drawPins(), which makes circles and tap
 * targets afresh from pins_, maximum_ and selected_. The data stays fixed for the widget's life,
 * so a new answer needs a new widget.
 */
#include "features/production/stats_map.h"

#include <map/lat_lng_bounds.h>
#include <ui/lucide.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/map_attribution.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "data/production/production_format.h"
#include "data/production/stats_map_rules.h"
#include "data/production/stats_rules.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr char kSitesRoute[] = "/more/sites";
constexpr char kCardCss[] =
    "box { background-color: #FFFFFF; border-radius: 12px; padding: 10px 12px;"
    " box-shadow: 0 2px 6px rgba(15,23,42,0.25); }";
constexpr char kBannerCss[] = "box { background-color: rgba(15,23,42,0.90); border-radius: 12px; padding: 8px 12px; }";
constexpr char kWhiteCss[] = "label { color: #FFFFFF; }";
constexpr char kBannerButtonCss[] = "button, button label { color: #FBBF24; font-weight: bold; }";

}  // namespace

// ref_ is the last member declared, so it is constructed after and destroyed before the widgets
// and layers that build() touches.
StatsMap::StatsMap(fw::ProviderContainer& container, fw::Router& router, StatsData data,
                   std::function<void(const StatsItem&)> onPick)
    : container_(container),
      router_(router),
      data_(std::move(data)),
      onPick_(std::move(onPick)),
      bannerIcon_(fw::ui::lucide::locateOff),
      ref_(container, [this] { build(); }) {
  set_name("stat-map");
  set_hexpand(true);
  set_vexpand(true);
  // The coordinates of a pin are dereferenced without a check here and in drawPins(), so pins_ may
  // hold only items that have both.
  pins_ = stats::statsPins(data_);
  maximum_ = stats::pinScaleMaximum(pins_);

  map_.set_name("stat-map-view");
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, kMiniMapTileClientId})));
  // The provider may hold no layer, in which case the map goes without these circles. They are
  // added ahead of the pins' own layers to lie beneath them.
  if (auto sites = container.read(siteCirclesLayerProvider)) map_.addLayer(sites);
  circles_ = std::make_shared<fw::map::CircleLayer>();
  targets_ = std::make_shared<fw::map::MarkerLayer>();
  map_.addLayer(circles_);
  map_.addLayer(targets_);
  MapAttribution(false).applyTo(map_, container);
  if (pins_.empty()) {
    map_.moveTo(stats::kMapHome, stats::kMapStartZoom);
  } else {
    const StatsItem& first = pins_.front();
    // This move settles the view for a single pin. With two or more, the fit below takes over, and
    // its bounds can be dereferenced because the list of points is not empty.
    map_.moveTo({*first.latitude, *first.longitude}, stats::kMapStartZoom);
    if (pins_.size() >= 2) {
      std::vector<fw::map::LatLng> points;
      for (const StatsItem& pin : pins_) points.push_back({*pin.latitude, *pin.longitude});
      fw::map::FitOptions fit;
      fit.padding = fw::map::EdgeInsets::all(stats::kMapFitMargin);
      fit.maxZoom = stats::kMapFitMaxZoom;
      map_.fitBounds(*fw::map::LatLngBounds::around(points), fit);
    }
  }
  map_.signalTap().connect([this](fw::map::LatLng) { select(std::nullopt); });
  add(map_);

  // The selected pin's card along the bottom edge.
  card_.set_name("stat-map-card");
  applyFixedStyle(card_, kCardCss);
  card_.set_valign(Gtk::ALIGN_END);
  card_.set_margin_start(12);
  card_.set_margin_end(12);
  card_.set_margin_bottom(28);
  cardTitle_.set_name("stat-map-card-title");
  cardTitle_.set_xalign(0.0f);
  cardTitle_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(cardTitle_, "label { font-weight: bold; }");
  cardSubtitle_.set_name("stat-map-card-subtitle");
  cardSubtitle_.set_xalign(0.0f);
  cardSubtitle_.set_ellipsize(Pango::ELLIPSIZE_END);
  cardTexts_.pack_start(cardTitle_, Gtk::PACK_SHRINK);
  cardTexts_.pack_start(cardSubtitle_, Gtk::PACK_SHRINK);
  filter_.set_name("stat-map-filter");
  filter_.set_relief(Gtk::RELIEF_NONE);
  filter_.set_valign(Gtk::ALIGN_CENTER);
  // Both tests are needed: the card's button says nothing about which pin is meant, and calling an
  // empty std::function would throw.
  filter_.signal_clicked().connect([this] {
    if (selected_ && onPick_) onPick_(*selected_);
  });
  card_.pack_start(cardTexts_, Gtk::PACK_EXPAND_WIDGET);
  card_.pack_start(filter_, Gtk::PACK_SHRINK);
  // The order matters. show_all() first makes the card's children visible, and set_no_show_all()
  // then shuts the card off from later show_all() calls, such as the one at the end of this
  // constructor or of the screen that holds the map. Set the other way round, show_all() would do
  // nothing and the texts would stay hidden when select() shows the card.
  card_.show_all();
  card_.set_no_show_all(true);
  card_.hide();
  add_overlay(card_);

  // The count of the delivered sites without a place along the top edge.
  banner_.set_name("stat-unpinned");
  applyFixedStyle(banner_, kBannerCss);
  banner_.set_valign(Gtk::ALIGN_START);
  banner_.set_margin_start(12);
  banner_.set_margin_end(12);
  banner_.set_margin_top(12);
  applyFixedStyle(bannerIcon_, "* { color: #F59E0B; }");
  bannerText_.set_name("stat-unpinned-text");
  bannerText_.set_xalign(0.0f);
  bannerText_.set_line_wrap(true);
  applyFixedStyle(bannerText_, kWhiteCss);
  pinThem_.set_name("stat-pin-them");
  pinThem_.set_relief(Gtk::RELIEF_NONE);
  pinThem_.set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(pinThem_, kBannerButtonCss);
  pinThem_.signal_clicked().connect([this] { openRoute(container_, router_, kSitesRoute); });
  banner_.pack_start(bannerIcon_, Gtk::PACK_SHRINK);
  banner_.pack_start(bannerText_, Gtk::PACK_EXPAND_WIDGET);
  banner_.pack_start(pinThem_, Gtk::PACK_SHRINK);
  banner_.show_all();
  banner_.set_no_show_all(true);
  pinThem_.set_no_show_all(true);
  // This is settled once because data_ never changes. The "Place them" button has its own
  // no-show-all flag, so that only build() decides whether it appears.
  banner_.set_visible(data_.sitesWithoutPin > 0);
  add_overlay(banner_);

  show_all_children();
  drawPins();
  ref_.rebuild();
}

void StatsMap::build() {
  const std::string language = ref_.watch(localeProvider);
  filter_.set_label(tr("statFilterThis", language));
  pinThem_.set_label(tr("statPinThem", language));
  bannerText_.set_text(
      filledText("statUnpinned", language,
                 {{"n", std::to_string(data_.sitesWithoutPin)}, {"shown", std::to_string(pins_.size())}}));
  pinThem_.set_visible(canOpenRoute(ref_, kSitesRoute));
  // Selecting the same pin again rewrites the card in the current language. The parameter is taken
  // by value, so select() moves from a copy and not from selected_ itself.
  select(selected_);
}

void StatsMap::select(std::optional<StatsItem> pin) {
  selected_ = std::move(pin);
  if (selected_) {
    // A plain read is enough here, also for calls from tap handlers: build() watches the locale
    // and comes back through this method when it changes.
    const std::string language = ref_.read(localeProvider);
    cardTitle_.set_text(selected_->label);
    cardSubtitle_.set_text(selected_->detail.value_or("") + " · " + stats::statsVolume(selected_->m3, language) +
                           " · " + stats::statsNotes(selected_->loads, language));
  }
  card_.set_visible(selected_.has_value());
  drawPins();
}

// Circles and targets are built in one pass and in the same order, so the target of a small circle
// lies above that of a larger one it overlaps, just as the circles do.
void StatsMap::drawPins() {
  std::vector<fw::map::MapCircle> circles;
  std::vector<fw::map::MapMarker> targets;
  for (std::size_t index : stats::pinDrawOrder(pins_)) {
    const StatsItem& pin = pins_[index];
    // The radius is in pixels, not metres, so a circle keeps its size on screen at every zoom.
    // Each volume is scaled against the same maximum_, which keeps the circles comparable.
    const double radius = stats::pinRadius(pin.m3, maximum_);
    // Pins are compared by id because selected_ is a copy, not a reference into pins_.
    const bool chosen = selected_ && selected_->id == pin.id;
    fw::map::MapCircle circle;
    circle.id = pin.id;
    circle.center = {*pin.latitude, *pin.longitude};
    circle.radius = radius;
    circle.radiusInMeters = false;
    circle.fill = fw::map::Rgba::hex(kPinColor, chosen ? kSelectedOpacity : kOtherOpacity);
    circle.border = fw::map::Rgba::hex(kOutline);
    circle.borderWidth = kOutlineWidth;
    circles.push_back(std::move(circle));

    fw::map::MapMarker target;
    target.id = "stat-circle-" + pin.id;
    target.position = {*pin.latitude, *pin.longitude};
    // The radius is half the side of the square: a circle of radius 12 gets a target of 24 × 24
    // pixels.
    target.size = {2 * radius, 2 * radius};
    target.label = pin.label;
    // The circle layer already paints the pin, so the marker draws nothing and serves only to
    // catch taps.
    target.draw = [](const Cairo::RefPtr<Cairo::Context>&, fw::map::PixelSize) {};
    // The pin is captured and handed on by value, because select() gives the layer a new set of
    // markers before it returns.
    target.onTap = [this, pin] { select(pin); };
    targets.push_back(std::move(target));
  }
  circles_->setCircles(std::move(circles));
  targets_->setMarkers(std::move(targets));
}

}  // namespace app
