/*
 * Shows an organisation's trucks live on a map or in a list, with a type filter, a card for the
 * selected truck and a sheet for places. build() is the path from data to widgets: it watches the
 * providers, derives view_ and replaces the slot's content. Taps and menu choices change the
 * selection, filter or camera fields and then ask ref_ for a rebuild. The MapView survives
 * rebuilds while the map is shown, and cameraCenter_ and cameraZoom_ carry its camera over to the
 * next one. A timer that tick() re-arms refreshes the data and the countdowns.
 */
#include "live_map/live_map_screen.h"

#include <async/spawn.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separatormenuitem.h>
#include <map/lat_lng_bounds.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>

#include <algorithm>
#include <cmath>

#include "components/base_map_layers.h"
#include "components/btp_chip.h"
#include "components/call_button.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/map_address_line.h"
#include "components/map_attribution.h"
#include "components/map_icon_button.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/open_in_google_maps_button.h"
#include "components/show_ops_sheet.h"
#include "components/site_circles_layer_provider.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "components/vehicle_type_glyph.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "core/time/org_time.h"
#include "core/time/rtl_text.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_driver_contact.h"
#include "data/orgs/org_providers.h"
#include "data/places/place_providers.h"
#include "data/sync/store_providers.h"
#include "data/tracking/location_providers.h"
#include "fleet/mono_coords.h"
#include "live_map/live_map_timers.h"

namespace app {

namespace {

constexpr std::chrono::seconds kTick{1};
// openTypeMenu() walks this table, kTypeNames and the result of vehicleTypeCounts() with one
// index, so all three have to keep the same order and length.
constexpr VehicleType kTypes[] = {VehicleType::mixer,  VehicleType::pump,    VehicleType::dump, VehicleType::cargo,
                                  VehicleType::tanker, VehicleType::service, VehicleType::car,  VehicleType::other};
constexpr const char* kTypeNames[] = {"mixer", "pump", "dump", "cargo", "tanker", "service", "car", "other"};

constexpr char kPillCss[] =
    "label { color: white; background-color: #0B1730; border-radius: 12px; padding: 4px 10px; }";
constexpr char kCardCss[] =
    "box { background-color: #0B1730; border-radius: 16px; padding: 12px; } label { color: white; }";

Gtk::Label* namedLabel(const std::string& name, const Glib::ustring& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

std::string statusKey(TruckStatus status) {
  switch (status) {
    case TruckStatus::live:
      return "liveConnected";
    case TruckStatus::stale:
      return "staleTag";
    case TruckStatus::noPosition:
      // Leaves the switch so that the fallback text below serves this case and any value outside
      // the enum.
      break;
  }
  return "mapNoPosition";
}

// The two chips of the located trucks: those that are live, then the stale ones.
void packCountChips(Gtk::Box& box, const std::string& language, const LiveMapView& view) {
  auto* fresh = Gtk::make_managed<BtpChip>(tr("liveConnected", language), view.freshCount);
  fresh->set_name("live-map-fresh");
  auto* stale = Gtk::make_managed<BtpChip>(tr("staleTag", language), view.staleCount);
  stale->set_name("live-map-stale");
  box.pack_start(*fresh, Gtk::PACK_SHRINK);
  box.pack_start(*stale, Gtk::PACK_SHRINK);
}

// Awaits the sheet and drops its result, which gives fw::spawn a task without a value. The task is
// taken by value so that the coroutine's frame owns it while suspended.
fw::Task<void> poiSheetClosed(fw::Task<std::any> closing) {
  std::any closed = co_await closing;
  (void)closed;
}

// Closes the sheet that holds `widget`.
void closeEnclosingSheet(Gtk::Widget& widget) {
  // Starts at the parent and stops at the first modal layer, so with nested layers only the
  // innermost one closes. Without such an ancestor nothing happens.
  for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent())
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(w)) return layer->close();
}

fw::map::MapMarker poiMarker(const Poi& poi, std::function<void()> onTap) {
  fw::map::MapMarker marker;
  marker.id = "poi-" + poi.id;
  marker.position = {poi.latitude, poi.longitude};
  marker.size = {48, 48};
  marker.label = poi.name.empty() ? poi.id : poi.name;
  marker.onTap = std::move(onTap);
  marker.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    const double cx = box.width / 2, cy = box.height / 2;
    cr->arc(cx, cy, 17, 0, 2 * M_PI);
    cr->set_source_rgb(0x0B / 255.0, 0x17 / 255.0, 0x30 / 255.0);
    // The path is preserved so that the stroke can outline the same circle. The stroke then
    // consumes it, and the inner dot starts a new path in the white still set as source.
    cr->fill_preserve();
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(2);
    cr->stroke();
    cr->arc(cx, cy, 6, 0, 2 * M_PI);
    cr->fill();
  };
  return marker;
}

// A phone is a white disc with its ring (red when far from its truck) and the phone glyph
// above it, grey when stale and orange otherwise.
void addPhoneMarkers(std::vector<fw::map::MapMarker>& out, const PhoneMarker& phone) {
  const std::string label = phone.driver.name.empty() ? phone.driver.driverId : phone.driver.name;
  fw::map::MapMarker disc;
  disc.id = "phone-" + phone.driver.driverId;
  disc.position = {phone.driver.latitude, phone.driver.longitude};
  disc.size = {48, 48};
  disc.label = label;
  // `far` is copied because the marker is drawn long after `phone` has gone out of scope.
  disc.draw = [far = phone.far](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    cr->arc(box.width / 2, box.height / 2, 20, 0, 2 * M_PI);
    cr->set_source_rgba(1, 1, 1, 0.9);
    cr->fill_preserve();
    if (far) {
      cr->set_source_rgb(0xDC / 255.0, 0x35 / 255.0, 0x45 / 255.0);
      cr->set_line_width(2);
      cr->stroke();
    } else {
      // fill_preserve left the circle in the context. Without a ring nothing consumes it, and it
      // would join the next path drawn.
      cr->begin_new_path();
    }
  };
  out.push_back(disc);
  // The copy takes over the disc's position, size and label. It needs an id of its own and must
  // drop the draw function, or it would paint a second disc; it is pushed after the disc to lie
  // above it.
  fw::map::MapMarker glyph = disc;
  glyph.id = "phone-icon-" + phone.driver.driverId;
  glyph.draw = {};
  glyph.glyph = fw::ui::lucide::phone;
  glyph.glyphSize = 30;
  glyph.glyphColor = fw::map::Rgba::hex(phone.driver.stale ? 0x6B7280 : 0xF79527);
  out.push_back(glyph);
}

}  // namespace

LiveMapScreen::LiveMapScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicle)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("live-map-bar", tr("mapTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      bell_(container),
      offline_(container),
      stale_(container, ""),
      ref_(container, [this] { build(); }) {
  set_name("live-map-screen");
  bar_.showBack(false);
  bar_.addAction(bell_);
  mapTab_.set_name("live-map-tab-map");
  listTab_.set_name("live-map-tab-list");
  switch_.get_style_context()->add_class("linked");
  switch_.set_halign(Gtk::ALIGN_CENTER);
  switch_.pack_start(mapTab_, Gtk::PACK_SHRINK);
  switch_.pack_start(listTab_, Gtk::PACK_SHRINK);
  // build() sets the toggles from code, and that emits "clicked" too. The test lets through only a
  // click that puts the button at odds with listView_. Clicking the map tab while it is active
  // switches it off, which counts as such a click, and the rebuild switches it on again.
  mapTab_.signal_clicked().connect([this] {
    if (mapTab_.get_active() == listView_) showList(false);
  });
  listTab_.signal_clicked().connect([this] {
    if (listTab_.get_active() != listView_) showList(true);
  });
  bar_.setBottom(switch_);
  slot_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(offline_, Gtk::PACK_SHRINK);
  pack_start(stale_, Gtk::PACK_SHRINK);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // show_all_children() has just revealed the stale bar. It is hidden again and exempted from
  // later show_all calls, so from here on build() decides whether it is visible.
  stale_.set_no_show_all(true);
  stale_.hide();
  vehicle_ = vehicle;
  // Comes before the first rebuild so that build() already finds the pending focus and can start
  // the map at that truck.
  focus(vehicle);
  armTick();
  ref_.rebuild();
}

// Lets go of the timer before the other members are destroyed, since its callback uses them
// through `this`.
LiveMapScreen::~LiveMapScreen() { tick_ = {}; }

void LiveMapScreen::setVehicle(const std::string& vehicle) {
  // vehicle_ holds the last vehicle asked for from outside, not the current selection. Repeating
  // the same request therefore does not pull the user back from a truck chosen since.
  if (vehicle == vehicle_) return;
  vehicle_ = vehicle;
  focus(vehicle);
  ref_.rebuild();
}

// Only records the wish; build() moves the camera once the truck has a position. Marking the
// automatic fit as done keeps the view of all trucks from replacing the focused one. An empty id
// changes nothing, so the screen opens in its normal state.
void LiveMapScreen::focus(const std::string& id) {
  if (id.empty()) return;
  pendingFocusId_ = id;
  selectedId_ = id;
  listView_ = false;
  autoFitDone_ = true;
}

// Arms a single tick; tick() calls this again for the next one, and the new handle replaces the
// old.
void LiveMapScreen::armTick() {
  tick_ = container_.read(liveMapTimersProvider)(kTick, [this] { tick(); });
}

void LiveMapScreen::tick() {
  const RefreshCycle::Step step = cycle_.tick();
  armTick();
  // The vehicle list is refreshed only along with the positions, and only when the cycle asks for
  // it. Each invalidation makes the watching build() run again.
  if (step.positions) {
    const auto orgId = container_.read(effectiveOrgIdProvider);
    if (step.vehicles) container_.invalidate(vehiclesProvider(orgId));
    container_.invalidate(fleetLocationsProvider(orgId));
    container_.invalidate(driverLiveProvider(orgId));
  }
  // Writes the label texts directly, so a passing second does not rebuild the screen.
  updateCountdowns();
}

void LiveMapScreen::updateCountdowns() {
  const std::string text = countdownText(cycle_.countdown(), container_.read(localeProvider));
  for (Gtk::Label* label : countdowns_) label->set_text(text);
}

// The map is the screen's own and may go into the next content; every other view here is
// managed and made anew, so it is released.
void LiveMapScreen::setContent(Gtk::Widget* content) {
  // On a map rebuild the map already sits inside `content`, the new overlay, and must stay there.
  // Under any other parent it is taken out first, because releasing the old content must not take
  // along a widget that map_ owns.
  if (map_)
    if (auto* parent = map_->get_parent(); parent && parent != content) parent->remove(*map_);
  for (Gtk::Widget* child : slot_.get_children())
    if (child != content) fw::ui::releaseChild(slot_, *child);
  // A null content just leaves the slot empty.
  if (!content) return;
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
}

void LiveMapScreen::showList(bool list) {
  listView_ = list;
  // The list build drops the map, so readiness has to be earned anew by the next one.
  if (list) mapReady_ = false;
  ref_.rebuild();
}

void LiveMapScreen::buildLocked(const std::string& language) {
  // buildMap() makes a new map when either of these says there is none; the builds that show
  // something else reset both.
  shownMap_ = false;
  map_.reset();
  auto* locked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  locked->set_name("live-map-locked");
  locked->set_valign(Gtk::ALIGN_CENTER);
  auto* lock = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock);
  lock->get_style_context()->add_class("icon-large");
  locked->pack_start(*lock, Gtk::PACK_SHRINK);
  auto* title = namedLabel("live-map-no-permission", tr("mapNoPermission", language));
  title->set_xalign(0.5);
  title->get_style_context()->add_class("title-medium");
  auto* desc = namedLabel("live-map-no-permission-desc", tr("mapNoPermissionDesc", language));
  desc->set_xalign(0.5);
  locked->pack_start(*title, Gtk::PACK_SHRINK);
  locked->pack_start(*desc, Gtk::PACK_SHRINK);
  setContent(locked);
}

// Runs for each watched change and each explicit rebuild. The outcomes are tried in a fixed order:
// locked, first loading, failed without data, list, map. Each ends in setContent(), and all but
// the map drop map_, so that coming back to the map makes a new one from the remembered camera.
void LiveMapScreen::build() {
  ++builds_;
  // The labels belong to the content about to be replaced. They are forgotten first so that
  // updateCountdowns() cannot write to a released one; the new content adds its own.
  countdowns_.clear();
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("mapTitle", language));
  mapTab_.set_label(tr("tabMap", language));
  listTab_.set_label(tr("mapViewList", language));
  // Either permission is enough. The second is watched only while the first is missing, and a
  // change of the first runs this code again.
  const bool mayRead = ref_.watch(hasOrgPermissionProvider("gps.live.read")) ||
                       ref_.watch(hasOrgPermissionProvider("gps.live.read_assigned"));
  if (!mayRead) {
    switch_.hide();
    bell_.hide();
    offline_.hide();
    stale_.hide();
    buildLocked(language);
    return;
  }
  switch_.show();
  bell_.show();
  offline_.show();
  mapTab_.set_active(!listView_);
  listTab_.set_active(listView_);

  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto locations = ref_.watch(fleetLocationsProvider(orgId));
  // Missing data counts as empty here; the branches below look at `vehicles` itself to tell
  // loading and failure from an organisation without vehicles.
  all_ = vehicles.valueOrNull().value_or(std::vector<ApiVehicle>{});
  locations_ = locations.valueOrNull().value_or(std::map<std::string, VehicleLocation>{});
  view_ = deriveLiveMap(all_, locations_, typeFilter_, selectedId_);
  const bool phonesAllowed = ref_.watch(hasOrgPermissionProvider("gps.drivers.live.read"));

  // A focused truck that has no position yet, or is not loaded, leaves the request pending for a
  // later build.
  if (pendingFocusId_) {
    const auto found = std::find_if(view_.located.begin(), view_.located.end(),
                                    [&](const LocatedTruck& e) { return e.vehicle.id == *pendingFocusId_; });
    if (found != view_.located.end()) {
      const fw::map::LatLng to = found->position();
      selectedId_ = *pendingFocusId_;
      pendingFocusId_.reset();
      // The remembered camera is set as well, so a map first made further down in this build
      // starts at the truck.
      cameraCenter_ = to;
      cameraZoom_ = kFocusZoom;
      // The selection may have changed since view_ was derived above, so the view is derived again
      // to match it.
      view_ = deriveLiveMap(all_, locations_, typeFilter_, selectedId_);
      // A map not ready yet takes the camera now and keeps it for its first size.
      if (map_ && !mapReady_) map_->moveTo(to, kFocusZoom);
      // The move waits until this build has swapped the widgets. track_obj cancels it if the
      // screen goes away, and map_ is tested again because another build may drop it in between.
      if (map_ && mapReady_)
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this, to] {
              if (map_) map_->moveTo(to, kFocusZoom);
            },
            *this));
    }
  }
  // A failure of either source counts, but only while trucks are on display whose data can be
  // called stale. With none, the error view or the card speaks instead.
  stale_.set_visible((vehicles.hasError() || locations.hasError()) && !view_.located.empty());

  // Covers the first load only: once there is a value or an error, the branches below take over.
  if (!vehicles.valueOrNull() && !vehicles.hasError()) {
    shownMap_ = false;
    map_.reset();
    auto* loading = Gtk::make_managed<LiveLoading>(container_);
    loading->set_name("live-map-loading");
    setContent(loading);
    return;
  }
  // A failed refresh that still has earlier vehicles goes on to show them; only a failure with
  // nothing to show gets the error view.
  if (vehicles.hasError() && all_.empty()) {
    shownMap_ = false;
    map_.reset();
    auto* error = Gtk::make_managed<LiveError>(container_, [this, orgId] {
      container_.invalidate(vehiclesProvider(orgId));
      container_.invalidate(fleetLocationsProvider(orgId));
    });
    error->set_name("live-map-error");
    setContent(error);
    return;
  }
  if (listView_) {
    shownMap_ = false;
    map_.reset();
    setContent(buildList(language, ref_.watch(orgTimezoneProvider)));
    // The countdown labels are made empty and are filled here rather than at the next tick, up to
    // a second later.
    updateCountdowns();
    return;
  }
  setContent(buildMap(language, phonesAllowed));
  updateCountdowns();
  // A map that became ready before the first positions arrived still has to be fitted.
  // maybeAutoFit() checks its conditions again when it runs, as they may have changed by then.
  if (mapReady_ && !autoFitDone_ && !view_.livePoints.empty())
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &LiveMapScreen::maybeAutoFit));
}

// Makes the MapView and its layers only when none is being shown. Later builds keep them, camera
// included, and renew just the markers and the overlay around the map.
Gtk::Widget* LiveMapScreen::buildMap(const std::string& language, bool phonesAllowed) {
  if (!shownMap_ || !map_) {
    shownMap_ = true;
    mapReady_ = false;
    map_ = std::make_unique<fw::map::MapView>();
    map_->set_name("live-map-view");
    const InitialCamera camera = initialCamera(cameraCenter_, cameraZoom_, view_.livePoints);
    map_->moveTo(camera.center, camera.zoom);
    if (camera.fit)
      if (auto bounds = fw::map::LatLngBounds::around(view_.livePoints))
        map_->fitBounds(*bounds, {kFitInsets, 0, kFocusZoom});
    // Connected after the moves above so that they do not fill cameraCenter_, which coversTrucks
    // reads next. From here on the camera's changes are remembered for the next map.
    map_->signalCameraChanged().connect([this](const fw::map::MapCamera& c) {
      cameraCenter_ = c.center();
      cameraZoom_ = c.zoom();
    });
    // The initial camera covers the trucks only when it was made from them: a map made
    // before the first positions came still owes its fit.
    const bool coversTrucks = !cameraCenter_ && !view_.livePoints.empty();
    map_->signalReady().connect([this, coversTrucks] {
      // When the initial camera already covers the trucks, the flag turns the following call into
      // a no-op. Otherwise the call fits the trucks if positions have arrived, or leaves the fit
      // to a later build.
      mapReady_ = true;
      if (coversTrucks) autoFitDone_ = true;
      maybeAutoFit();
    });
    map_->signalTap().connect([this](fw::map::LatLng) {
      // A tap beside the markers closes the card or picker. Without either there is nothing to
      // clear, and the rebuild is spared.
      if (selectedId_ || !pickerIds_.empty()) {
        selectedId_.reset();
        pickerIds_.clear();
        ref_.rebuild();
      }
    });
    // Kept as members so that later builds put new markers into the same layers and hand the same
    // pin images to the new markers.
    pinImages_ = std::make_shared<VehicleMapPinImages>();
    poiLayer_ = std::make_shared<fw::map::MarkerLayer>();
    truckLayer_ = std::make_shared<fw::map::MarkerLayer>();
    phoneLayer_ = std::make_shared<fw::map::MarkerLayer>();
  }
  updateMapLayers(language, phonesAllowed);

  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  // A GTK widget has one parent at a time, so the map leaves the previous overlay before entering
  // the new one. map_ keeps it alive in between.
  if (auto* parent = map_->get_parent()) parent->remove(*map_);
  overlay->add(*map_);

  // Top left: the countdown, the two chips and the source legend.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_halign(Gtk::ALIGN_START);
  column->set_valign(Gtk::ALIGN_START);
  column->set_margin_start(12);
  column->set_margin_top(12);
  auto* countdown = namedLabel("live-map-countdown", "");
  applyFixedStyle(*countdown, kPillCss);
  countdowns_.push_back(countdown);
  column->pack_start(*countdown, Gtk::PACK_SHRINK);
  packCountChips(*column, language, view_);
  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  legend->set_name("live-map-legend");
  legend->pack_start(*namedLabel("legend-truck", "● " + tr("trackTruckSource", language)), Gtk::PACK_SHRINK);
  if (phonesAllowed)
    legend->pack_start(*namedLabel("legend-phone", "● " + tr("trackPhoneSource", language)), Gtk::PACK_SHRINK);
  column->pack_start(*legend, Gtk::PACK_SHRINK);
  overlay->add_overlay(*column);
  // Lets clicks and drags on the texts reach the map underneath.
  overlay->set_overlay_pass_through(*column, true);

  auto* credit = namedLabel("live-map-credit", tr("mapCredit", language));
  credit->set_halign(Gtk::ALIGN_END);
  credit->set_valign(Gtk::ALIGN_START);
  credit->set_margin_top(12);
  credit->set_margin_end(12);
  overlay->add_overlay(*credit);
  overlay->set_overlay_pass_through(*credit, true);

  // The button column near the bottom corner.
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->set_valign(Gtk::ALIGN_END);
  buttons->set_margin_end(12);
  // The larger margin makes room for the card at the bottom, which appears for a selected truck
  // and also as a notice when no truck has a position.
  buttons->set_margin_bottom(view_.selected || view_.located.empty() ? 260 : 24);
  // The button doubles as a sign of the filter: it shows the chosen type's glyph, or the filter
  // icon when all types are shown.
  auto* typeButton = Gtk::make_managed<MapIconButton>(
      typeFilter_ ? vehicleTypeGlyph(*typeFilter_) : fw::ui::lucide::filter,
      [this, language] { openTypeMenu(language); }, typeFilter_.has_value());
  typeButton->set_name("type-filter-button");
  typeButton->set_tooltip_text(tr("mapTypeFilter", language));
  buttons->pack_start(*typeButton, Gtk::PACK_SHRINK);
  auto* tiles = Gtk::make_managed<MapIconButton>(fw::ui::lucide::layers, [this] {
    // The rebuild keeps the map and its camera; updateMapLayers() then asks for the other tiles.
    satellite_ = !satellite_;
    ref_.rebuild();
  });
  tiles->set_name("map-tiles-toggle");
  // The tooltip names what a press switches to, not what is shown now.
  tiles->set_tooltip_text(tr(satellite_ ? "mapStreets" : "mapSatellite", language));
  buttons->pack_start(*tiles, Gtk::PACK_SHRINK);
  auto* zoomIn = Gtk::make_managed<MapIconButton>(fw::ui::lucide::plus, [this] {
    if (map_) map_->zoomBy(1);
  });
  zoomIn->set_name("map-zoom-in");
  auto* zoomOut = Gtk::make_managed<MapIconButton>(fw::ui::lucide::minus, [this] {
    if (map_) map_->zoomBy(-1);
  });
  zoomOut->set_name("map-zoom-out");
  buttons->pack_start(*zoomIn, Gtk::PACK_SHRINK);
  buttons->pack_start(*zoomOut, Gtk::PACK_SHRINK);
  overlay->add_overlay(*buttons);

  // The last argument lets the card tell an organisation without vehicles from one whose vehicles
  // have no position. No card is made when there is nothing to say.
  if (Gtk::Widget* card = buildCard(language, ref_.watch(orgTimezoneProvider), !all_.empty())) {
    overlay->add_overlay(*card);
  }
  return overlay;
}

void LiveMapScreen::updateMapLayers(const std::string& language, bool phonesAllowed) {
  (void)language;
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  map_->setTiles(container_.read(mapTilesProvider(MapTilesKey{satellite_, kMiniMapTileClientId})));
  MapAttribution(satellite_).applyTo(*map_, container_);
  // The map is emptied first, or each rebuild would add the same layers once more. The order of
  // the adds below, from circles and bases through places and trucks to phones, sets the order of
  // the layers on the map.
  map_->clearLayers();
  if (auto circles = container_.read(siteCirclesLayerProvider)) map_->addLayer(circles);
  const auto bases = ref_.watch(fleetBasesProvider(orgId)).valueOrNull();
  if (auto layers = baseMapLayers(bases.value_or(std::vector<FleetBase>{})))
    for (auto& layer : layers->all()) map_->addLayer(layer);

  const bool mayReadPois = ref_.watch(hasOrgPermissionProvider("fleet.pois.read")) ||
                           ref_.watch(hasOrgPermissionProvider("fleet.pois.manage"));
  std::vector<fw::map::MapMarker> pois;
  if (mayReadPois)
    for (const Poi& poi : ref_.watch(poisProvider(orgId)).valueOrNull().value_or(std::vector<Poi>{}))
      if (drawablePoint(poi.latitude, poi.longitude))
        pois.push_back(poiMarker(poi, [this, poi] { showPoiSheet(poi); }));
  // Set even when the list is empty, which clears markers left from a build in which places were
  // still readable.
  poiLayer_->setMarkers(std::move(pois));
  map_->addLayer(poiLayer_);

  std::vector<fw::map::MapMarker> trucks;
  for (const LocatedTruck& entry : view_.drawingOrder) {
    // A copy, because the tap handler below outlives this loop and the entry it came from.
    const std::string id = entry.vehicle.id;
    const bool selected = view_.selected && view_.selected->vehicle.id == id;
    VehicleMapPin pin(vehicleType(entry.vehicle), entry.vehicle.displayName(), entry.location.stale, selected, true);
    auto marker = pin.marker("truck-" + id, entry.position(), pinImages_);
    // Looks the truck up again at the tap, since tapTruck() takes an index and view_ may have been
    // derived anew by then. A truck that is gone makes the tap do nothing.
    marker.onTap = [this, id] {
      for (std::size_t i = 0; i < view_.located.size(); ++i)
        if (view_.located[i].vehicle.id == id) return tapTruck(i);
    };
    trucks.push_back(std::move(marker));
  }
  truckLayer_->setMarkers(std::move(trucks));
  map_->addLayer(truckLayer_);

  // Without the permission the drivers' positions are not even watched. With it, the layer joins
  // the map only when there is a phone to draw, so the old markers in an unused layer do not show.
  if (phonesAllowed) {
    std::vector<fw::map::MapMarker> phones;
    const auto drivers = ref_.watch(driverLiveProvider(orgId)).valueOrNull().value_or(std::vector<DriverLive>{});
    for (const PhoneMarker& phone : phoneMarkers(drivers, all_, locations_, typeFilter_))
      addPhoneMarkers(phones, phone);
    if (!phones.empty()) {
      phoneLayer_->setMarkers(std::move(phones));
      map_->addLayer(phoneLayer_);
    }
  }
}

// Chooses one content by priority: the picker for trucks lying on top of each other, the selected
// truck's details, a notice that there are no vehicles, or one that none has a position. Returns
// null when trucks are on the map and nothing is selected or being picked.
Gtk::Widget* LiveMapScreen::buildCard(const std::string& language, const std::string& zone, bool anyVehicle) {
  if (!view_.selected && !view_.located.empty() && pickerIds_.empty()) return nullptr;
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("live-map-card");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  // A widget that has not been allocated yet reports a height of 1 or less, so 900 stands in until
  // the real height is known. The card takes its natural height up to the share computed from this
  // and scrolls beyond it.
  const int height = get_allocated_height() > 1 ? get_allocated_height() : 900;
  scroller->set_max_content_height(static_cast<int>(height * kCardHeightShare));
  scroller->set_valign(Gtk::ALIGN_END);
  scroller->set_margin_start(12);
  scroller->set_margin_end(12);
  scroller->set_margin_bottom(12);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  applyFixedStyle(*box, kCardCss);
  scroller->add(*box);
  if (!pickerIds_.empty()) {
    box->pack_start(*namedLabel("live-map-picker-title", tr("mapTrucksHere", language)), Gtk::PACK_SHRINK);
    // The picker holds ids, not trucks, so each is looked up in the current view: rows show the
    // latest status, and an id no longer among the located trucks gets no row.
    for (const std::string& id : pickerIds_) {
      for (const LocatedTruck& entry : view_.located) {
        if (entry.vehicle.id != id) continue;
        auto* row = Gtk::make_managed<Gtk::Button>(entry.vehicle.displayName() + "  ·  " +
                                                   tr(entry.location.stale ? "staleTag" : "liveConnected", language));
        row->set_name("picker-row-" + id);
        row->signal_clicked().connect([this, id] { pick(id); });
        box->pack_start(*row, Gtk::PACK_SHRINK);
      }
    }
  } else if (view_.selected) {
    const LocatedTruck& entry = *view_.selected;
    box->pack_start(*namedLabel("map-card-name", entry.vehicle.displayName()), Gtk::PACK_SHRINK);
    const auto orgId = ref_.watch(effectiveOrgIdProvider);
    // The driver list is watched only with permission to read it. Without it the contact is worked
    // out from an empty roster and the vehicle itself.
    const auto drivers = ref_.watch(hasOrgPermissionProvider("drivers.read"))
                             ? ref_.watch(driversProvider(orgId)).valueOrNull().value_or(std::vector<Driver>{})
                             : std::vector<Driver>{};
    const TruckDriverContact contact =
        truckDriverContact(entry.vehicle, rosterByVehicle(drivers), drivers, ref_.watch(signedInUserIdProvider));
    if (!contact.name.empty()) box->pack_start(*namedLabel("map-card-driver", contact.name), Gtk::PACK_SHRINK);
    // A dash takes the place of a missing fix time, so the line does not vanish from the card.
    box->pack_start(*namedLabel("map-card-time", entry.location.fixTime.empty()
                                                     ? std::string("—")
                                                     : formatOrgIsolated(entry.location.fixTime, zone, language)),
                    Gtk::PACK_SHRINK);
    box->pack_start(*namedLabel("map-card-status", tr(entry.location.stale ? "staleTag" : "liveConnected", language)),
                    Gtk::PACK_SHRINK);
    auto* items = Gtk::make_managed<Gtk::FlowBox>();
    items->set_selection_mode(Gtk::SELECTION_NONE);
    items->set_column_spacing(8);
    items->set_row_spacing(8);
    int index = 0;
    for (const TelemetryItem& item : telemetryItems(entry.location, language)) {
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      cell->set_size_request(96, -1);
      cell->pack_start(*namedLabel("telemetry-label-" + std::to_string(index), item.label), Gtk::PACK_SHRINK);
      cell->pack_start(*namedLabel("telemetry-value-" + std::to_string(index), item.value), Gtk::PACK_SHRINK);
      items->add(*cell);
      ++index;
    }
    box->pack_start(*items, Gtk::PACK_SHRINK);
    box->pack_start(*Gtk::make_managed<MonoCoords>(entry.location.latitude, entry.location.longitude),
                    Gtk::PACK_SHRINK);
    box->pack_start(*Gtk::make_managed<MapAddressLine>(container_, entry.location.latitude, entry.location.longitude),
                    Gtk::PACK_SHRINK);
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    if (!contact.phone.empty()) {
      auto* call = Gtk::make_managed<CallButton>(container_, contact.phone, true);
      call->set_name("map-card-call");
      actions->pack_start(*call, Gtk::PACK_SHRINK);
    }
    actions->pack_start(
        *Gtk::make_managed<OpenInGoogleMapsButton>(container_, entry.location.latitude, entry.location.longitude, true),
        Gtk::PACK_SHRINK);
    box->pack_start(*actions, Gtk::PACK_SHRINK);
  } else if (!anyVehicle) {
    box->pack_start(*namedLabel("live-map-empty", tr("emptyVehicles", language)), Gtk::PACK_SHRINK);
  } else {
    box->pack_start(*namedLabel("live-map-empty", tr("mapNoTruckLive", language)), Gtk::PACK_SHRINK);
    auto* retry = Gtk::make_managed<Gtk::Button>(tr("offRetry", language));
    retry->set_name("live-map-retry");
    retry->set_relief(Gtk::RELIEF_NONE);
    retry->signal_clicked().connect([this] {
      // The organisation is read at the click, so the retry refreshes the one in effect then.
      const auto orgId = container_.read(effectiveOrgIdProvider);
      container_.invalidate(vehiclesProvider(orgId));
      container_.invalidate(fleetLocationsProvider(orgId));
    });
    box->pack_start(*retry, Gtk::PACK_SHRINK);
  }
  return scroller;
}

// Unlike the map, the list includes vehicles without a position. The type filter applies here too,
// because the rows come from view_.shown.
Gtk::Widget* LiveMapScreen::buildList(const std::string& language, const std::string& zone) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("live-map-list");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_margin_start(12);
  column->set_margin_end(12);
  column->set_margin_top(12);
  column->set_margin_bottom(16);
  scroller->add(*column);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* countdown = namedLabel("live-map-list-countdown", "");
  countdown->get_style_context()->add_class("dim-label");
  countdowns_.push_back(countdown);
  header->pack_start(*countdown, Gtk::PACK_SHRINK);
  packCountChips(*header, language, view_);
  column->pack_start(*header, Gtk::PACK_SHRINK);
  if (view_.shown.empty()) {
    auto* empty = namedLabel("live-map-empty", tr("emptyVehicles", language));
    empty->set_xalign(0.5);
    column->pack_start(*empty, Gtk::PACK_SHRINK);
    return scroller;
  }
  for (const ApiVehicle& vehicle : sortedForTruckList(view_.shown, locations_)) {
    const auto it = locations_.find(vehicle.id);
    // Points into locations_, or is null for a vehicle that has never been located;
    // truckStatusOf() is given the null as it is.
    const VehicleLocation* location = it == locations_.end() ? nullptr : &it->second;
    const TruckStatus status = truckStatusOf(location);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* icon = Gtk::make_managed<fw::ui::Icon>(vehicleTypeGlyph(vehicleType(vehicle)));
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* name = namedLabel("truck-row-name", vehicle.displayName());
    name->set_line_wrap(false);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    texts->pack_start(*name, Gtk::PACK_SHRINK);
    if (location && location->hasPosition()) {
      std::string line;
      // The time is left out when the fix has none, and the line then holds the speed alone.
      if (!location->fixTime.empty()) line = formatOrgIsolated(location->fixTime, zone, language) + "  ";
      line += speedText(location->speedKmh);
      texts->pack_start(*namedLabel("truck-row-time", line), Gtk::PACK_SHRINK);
    }
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    row->pack_end(*namedLabel("truck-row-status", tr(statusKey(status), language)), Gtk::PACK_SHRINK);
    // Only a located truck becomes a button, as there is nothing to open on the map for the
    // others. The row's name goes to the outermost widget in both cases.
    if (location && location->hasPosition()) {
      auto* button = Gtk::make_managed<Gtk::Button>();
      button->set_name("truck-row-" + vehicle.id);
      button->add(*row);
      // Copies the vehicle and its location: the handler may run after a refresh has replaced the
      // data both came from.
      const LocatedTruck entry{vehicle, *location};
      button->signal_clicked().connect([this, entry] { openOnMap(entry); });
      column->pack_start(*button, Gtk::PACK_SHRINK);
    } else {
      row->set_name("truck-row-" + vehicle.id);
      column->pack_start(*row, Gtk::PACK_SHRINK);
    }
  }
  return scroller;
}

// Takes a snapshot: everything is read, not watched, so the sheet does not change while it is
// open.
void LiveMapScreen::showPoiSheet(const Poi& point) {
  const std::string language = container_.read(localeProvider);
  const auto orgId = container_.read(effectiveOrgIdProvider);
  const auto vehicles = container_.read(vehiclesProvider(orgId)).valueOrNull().value_or(std::vector<ApiVehicle>{});
  const auto locations =
      container_.read(fleetLocationsProvider(orgId)).valueOrNull().value_or(std::map<std::string, VehicleLocation>{});
  // Searches all vehicles of the organisation, whatever the type filter on the map.
  const auto nearest = nearestVehicle({point.latitude, point.longitude}, vehicles, locations);
  char coords[96];
  // The size argument bounds the write: a longer text would be cut off rather than run past the
  // buffer.
  std::snprintf(coords, sizeof coords, "%.5f, %.5f", point.latitude, point.longitude);

  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  sheet->set_name("poi-sheet");
  sheet->set_margin_start(16);
  sheet->set_margin_end(16);
  sheet->set_margin_bottom(16);
  auto* title = namedLabel("poi-sheet-name", point.name.empty() ? point.id : point.name);
  title->get_style_context()->add_class("title-medium");
  sheet->pack_start(*title, Gtk::PACK_SHRINK);
  if (!point.description.empty())
    sheet->pack_start(*namedLabel("poi-sheet-description", point.description), Gtk::PACK_SHRINK);
  // Isolation keeps latitude and longitude in order inside a right-to-left sentence.
  auto* coordsLabel = namedLabel("poi-sheet-coords", tr("poiCoords", language) + ": " + isolateLeftToRight(coords));
  coordsLabel->get_style_context()->add_class("monospace");
  sheet->pack_start(*coordsLabel, Gtk::PACK_SHRINK);
  sheet->pack_start(*namedLabel("poi-sheet-distance", nearest ? tr("poiDistance", language) + " (" + nearest->name +
                                                                    "): " + poiDistanceText(nearest->kilometres)
                                                              : tr("poiNoVehicle", language)),
                    Gtk::PACK_SHRINK);
  auto* cancel = Gtk::make_managed<Gtk::Button>(tr("fcCancel", language));
  cancel->set_name("poi-sheet-cancel");
  // The button finds its own sheet by walking up its parents, so no handle to the layer has to be
  // kept here.
  cancel->signal_clicked().connect([cancel] { closeEnclosingSheet(*cancel); });
  sheet->pack_start(*cancel, Gtk::PACK_SHRINK);
  fw::spawn(poiSheetClosed(showOpsSheet(*this, *sheet)), "live map point sheet: ");
}

// Prepares the state for a new map, since the list view has dropped the old one. The remembered
// camera makes it start at this truck, and the finished fit flag keeps it from zooming out to all
// trucks afterwards.
void LiveMapScreen::openOnMap(const LocatedTruck& entry) {
  selectedId_ = entry.vehicle.id;
  listView_ = false;
  mapReady_ = false;
  autoFitDone_ = true;
  cameraCenter_ = entry.position();
  cameraZoom_ = kFocusZoom;
  ref_.rebuild();
}

void LiveMapScreen::fitTrucks(const std::vector<fw::map::LatLng>& points) {
  if (!map_ || points.empty()) return;
  // One point has no extent to fit, so the camera goes to it at a fixed zoom.
  if (points.size() == 1) {
    map_->moveTo(points.front(), 15);
    return;
  }
  if (auto bounds = fw::map::LatLngBounds::around(points)) map_->fitBounds(*bounds, {kFitInsets, 0, kFocusZoom});
}

// Called both when the map gets ready and when positions arrive, whichever is later does the work.
// The flag is set so that it happens once; later position updates leave the camera where the user
// moved it.
void LiveMapScreen::maybeAutoFit() {
  if (!mapReady_ || autoFitDone_ || view_.livePoints.empty()) return;
  autoFitDone_ = true;
  fitTrucks(view_.livePoints);
}

void LiveMapScreen::tapTruck(std::size_t index) {
  if (index >= view_.located.size()) return;
  // Refers into view_, which a rebuild replaces, so it may be used only before ref_.rebuild().
  const LocatedTruck& tapped = view_.located[index];
  // Tapping the selected truck again closes its card.
  if (selectedId_ && *selectedId_ == tapped.vehicle.id) {
    selectedId_.reset();
    ref_.rebuild();
    return;
  }
  // Stays empty while the map has no size, since screen positions mean nothing then. Otherwise it
  // holds one point per located truck, in the same order, so that indices into it and into
  // view_.located agree.
  std::optional<std::vector<fw::map::PixelPoint>> points;
  if (map_ && !map_->camera().viewport().empty()) {
    points.emplace();
    for (const LocatedTruck& entry : view_.located) points->push_back(map_->toScreen(entry.position()));
  }
  const auto near = overlappingTrucks(index, points);
  pickerIds_.clear();
  // More than one index means the tap is ambiguous, and the card asks which truck was meant. The
  // previous selection is left alone until pick() replaces it.
  if (near.size() > 1) {
    for (std::size_t i : near) pickerIds_.push_back(view_.located[i].vehicle.id);
  } else {
    selectedId_ = tapped.vehicle.id;
  }
  ref_.rebuild();
}

// `id` must not refer to an element of pickerIds_, which is emptied before `id` is read. The
// picker's rows pass copies of their own.
void LiveMapScreen::pick(const std::string& id) {
  pickerIds_.clear();
  selectedId_ = id;
  ref_.rebuild();
}

// Moves the camera over the live trucks of all types and leaves the filter as it is, so no rebuild
// is needed.
void LiveMapScreen::chooseCenterAll() { fitTrucks(livePointsOf(all_, locations_, std::nullopt)); }

void LiveMapScreen::chooseType(std::optional<VehicleType> type) {
  typeFilter_ = type;
  // The points are derived from `type` directly because view_ still reflects the old filter until
  // the rebuild. A type without live trucks gives no points, and the camera stays where it is.
  fitTrucks(livePointsOf(all_, locations_, type));
  ref_.rebuild();
}

void LiveMapScreen::openTypeMenu(const std::string& language) {
  // A member, so that the menu outlives this call while it is open; opening it again replaces the
  // previous one.
  typeMenu_ = std::make_unique<Gtk::Menu>();
  typeMenu_->set_name("type-menu");
  auto add = [this](const std::string& key, const std::string& text, std::function<void()> choose) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(text);
    item->set_name(key);
    // The choice runs on a later idle turn, once the menu has finished handling the click, because
    // choosing a type rebuilds the content the menu was opened over.
    item->signal_activate().connect([choose = std::move(choose)] { Glib::signal_idle().connect_once(choose); });
    typeMenu_->append(*item);
  };
  add("type-menu-center-all", tr("mapCenterAll", language), [this] { chooseCenterAll(); });
  typeMenu_->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add("type-menu-all", std::string(typeFilter_ ? "" : "✓ ") + tr("mapTypeAll", language),
      [this] { chooseType(std::nullopt); });
  // Counted over all vehicles, not the filtered ones, so the other types stay on offer while a
  // filter is set. Types without a vehicle are skipped below.
  const auto counts = vehicleTypeCounts(all_);
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    if (counts[i] < 1) continue;
    const VehicleType type = kTypes[i];
    add(std::string("type-menu-") + kTypeNames[i],
        std::string(typeFilter_ == type ? "✓ " : "") + tr(vehicleTypeLabelKey(type), language) + " · " +
            std::to_string(counts[i]),
        [this, type] { chooseType(type); });
  }
  typeMenu_->show_all();
  // The anchor is the slot's current content, so the menu opens at its bottom right corner. With
  // an empty slot it does not open.
  if (auto* button = dynamic_cast<Gtk::Widget*>(slot_.get_children().empty() ? nullptr : slot_.get_children().front()))
    typeMenu_->popup_at_widget(button, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_SOUTH_EAST, nullptr);
}

}  // namespace app
