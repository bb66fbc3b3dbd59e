#include "features/live_map/live_map_screen.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separatormenuitem.h>
#include <log/debug_log.h>
#include <map/lat_lng_bounds.h>
#include <map/map_sprite_painter.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/overlay_tooltips.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <algorithm>
#include <cmath>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/base_map_layers.h"
#include "components/btp_chip.h"
#include "components/call_button.h"
#include "components/fixed_style.h"
#include "components/geofence_layers.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/map_address_line.h"
#include "components/map_attribution.h"
#include "components/map_icon_button.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/mono_coords.h"
#include "components/open_in_google_maps_button.h"
#include "components/pulse_phase.h"
#include "components/pulse_sprites.h"
#include "components/show_ops_sheet.h"
#include "components/site_circles_layer_provider.h"
#include "components/site_map_layer.h"
#include "components/site_sheet_kit.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "components/vehicle_type_glyph.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_driver_contact.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"
#include "data/places/place_providers.h"
#include "data/sites/map_site_providers.h"
#include "data/sync/store_providers.h"
#include "data/tracking/location_providers.h"
#include "features/live_map/live_map_timers.h"
#include "features/live_map/live_map_widgets.h"
#include "features/live_map/truck_picker_sheet.h"
#include "features/sites/geofence_sheet.h"
#include "features/sites/site_detail_sheets.h"
#include "features/sites/site_place_sheet.h"

namespace app {

namespace {

constexpr std::chrono::seconds kTick{1};
constexpr std::chrono::seconds kReloadAfter{RefreshCycle::kSeconds};
constexpr VehicleType kTypes[] = {VehicleType::mixer,  VehicleType::pump,    VehicleType::dump, VehicleType::cargo,
                                  VehicleType::tanker, VehicleType::service, VehicleType::car,  VehicleType::other};
constexpr const char* kTypeNames[] = {"mixer", "pump", "dump", "cargo", "tanker", "service", "car", "other"};

constexpr char kLightBoxCss[] =
    "label { color: #0B1730; background-color: rgba(255,255,255,0.9); border-radius: 6px; padding: 2px 6px; "
    "font-size: 11px; }";
constexpr char kPillCss[] =
    "label { color: white; background-color: #0B1730; border-radius: 12px; padding: 4px 10px; }";

fw::map::MapMarker poiMarker(const Poi& poi, std::function<void()> onTap) {
  fw::map::MapMarker marker;
  marker.id = "poi-" + poi.id;
  marker.position = {poi.latitude, poi.longitude};
  marker.size = {48, 48};
  marker.label = poi.name.empty() ? poi.id : poi.name;
  marker.onTap = std::move(onTap);
  marker.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    const double cx = box.width / 2, cy = box.height / 2;
    cr->begin_new_path();  // a layer below may leave its current point (after a text)
    cr->arc(cx, cy, 17, 0, 2 * M_PI);
    cr->set_source_rgb(0x0B / 255.0, 0x17 / 255.0, 0x30 / 255.0);
    cr->fill_preserve();
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(2);
    cr->stroke();
    cr->arc(cx, cy, 6, 0, 2 * M_PI);
    cr->fill();
  };
  return marker;
}

}  // namespace

// The phones' pictures as sprites, each drawn once per look and display scale and shared
// by every phone of that look, and their pulsing dot: orange, 5 px across at its base
// size, in the box's top-right corner.
struct LiveMapScreen::PhoneLooks {
  std::map<std::string, fw::map::MapMarker::PaintSprites> pictures;
  std::shared_ptr<PulseSprites> pulse =
      std::make_shared<PulseSprites>(14, [](const Cairo::RefPtr<Cairo::Context>& cr, PulsePhase phase) {
        cr->begin_new_path();
        cr->arc(0, 0, 5 * phase.scale, 0, 2 * M_PI);
        cr->set_source_rgba(0xF7 / 255.0, 0x95 / 255.0, 0x27 / 255.0, phase.opacity);
        cr->fill();
      });

  // `marker` painted as the kept picture of `look`.
  void keep(const std::string& look, fw::map::MapMarker& marker) {
    auto& picture = pictures[look];
    if (!picture) picture = fw::map::keptPicture(marker);
    marker.sprites = picture;
  }
};

namespace {

// A phone is a white disc with its ring (red when far from its truck) and the phone glyph
// above it, grey when stale and orange otherwise.
template <class Looks>
void addPhoneMarkers(std::vector<fw::map::MapMarker>& out, const PhoneMarker& phone, Looks& looks) {
  const std::string label = phone.driver.name.empty() ? phone.driver.driverId : phone.driver.name;
  fw::map::MapMarker disc;
  disc.id = "phone-" + phone.driver.driverId;
  disc.position = {phone.driver.latitude, phone.driver.longitude};
  disc.size = {48, 48};
  disc.label = label;
  disc.draw = [far = phone.far](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    cr->begin_new_path();
    cr->arc(box.width / 2, box.height / 2, 20, 0, 2 * M_PI);
    cr->set_source_rgba(1, 1, 1, 0.9);
    cr->fill_preserve();
    if (far) {
      cr->set_source_rgb(0xDC / 255.0, 0x35 / 255.0, 0x45 / 255.0);
      cr->set_line_width(2);
      cr->stroke();
    } else {
      cr->begin_new_path();
    }
  };
  looks.keep(phone.far ? "disc-far" : "disc", disc);
  out.push_back(disc);
  fw::map::MapMarker glyph = disc;
  glyph.id = "phone-icon-" + phone.driver.driverId;
  glyph.draw = {};
  glyph.glyph = fw::ui::lucide::phone;
  glyph.glyphSize = 30;
  glyph.glyphColor = fw::map::Rgba::hex(phone.driver.stale ? 0x6B7280 : 0xF79527);
  looks.keep(phone.driver.stale ? "glyph-stale" : "glyph", glyph);
  out.push_back(glyph);
  if (phone.far) {
    fw::map::MapMarker warning = disc;
    warning.id = "phone-far-" + phone.driver.driverId;
    warning.draw = {};
    warning.size = {16, 16};
    // Centred 18 px right of and above the disc's centre: on its top right.
    warning.anchor = {-10.0 / 16, 26.0 / 16};
    warning.glyph = fw::ui::lucide::triangleAlert;
    warning.glyphSize = 16;
    warning.glyphColor = fw::map::Rgba::hex(0xDC3545);
    looks.keep("warning", warning);
    out.push_back(warning);
  } else if (!phone.driver.stale) {
    fw::map::MapMarker pulse = disc;
    pulse.id = "phone-pulse-" + phone.driver.driverId;
    pulse.animated = true;
    // The dot's box at its largest (a radius of 6 around (width - 7, 7)), with a pixel more.
    pulse.animatedPart = std::pair{fw::map::PixelPoint{disc.size.width - 14, 0}, fw::map::PixelSize{14, 14}};
    pulse.draw = {};
    // The dot as it is now, on the clock of the display; its centre lies on a whole pixel
    // of the box, so it lands pixel for pixel.
    pulse.sprites = [sprites = looks.pulse, dot = fw::map::PixelPoint{disc.size.width - 7, 7}](
                        fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) {
      painter.paint(sprites->at(painter.scale(), static_cast<double>(g_get_monotonic_time()) / 1000.0),
                    {corner.x + dot.x, corner.y + dot.y});
    };
    out.push_back(pulse);
  }
}

// The value of `async` if it has one, moved out of it where it can be (a large fleet's
// copy costs more than the rest of a refresh); its flags stay as they were.
template <class T>
std::optional<T> takeValue(fw::AsyncValue<T>& async) {
  if (!async.hasValue()) return std::nullopt;
  return std::move(async).requireValue();
}

// A red warning glyph on the top-left of `pin`'s circle, over its rim: the pin's box is
// far wider than its circle (its label hangs below), so the box's own corner would put the
// warning beside another truck. It keeps the pin's position, so it moves with it.
fw::map::MapMarker overspeedMark(const VehicleMapPin& look, const fw::map::MapMarker& pin, const std::string& id) {
  constexpr double kSide = 18;
  const double radius = look.circleDiameter() / 2;
  const fw::map::PixelPoint circle = look.circleCentre();
  // The mark's top-left corner on the corner of the circle's square, in the pin's box.
  const double left = circle.x - radius;
  const double top = circle.y - radius;
  fw::map::MapMarker mark;
  mark.id = "truck-overspeed-" + id;
  mark.position = pin.position;
  mark.size = {kSide, kSide};
  mark.anchor = {(pin.anchor.x * pin.size.width - left) / kSide, (pin.anchor.y * pin.size.height - top) / kSide};
  mark.glyph = fw::ui::lucide::triangleAlert;
  mark.glyphSize = kSide;
  mark.glyphColor = fw::map::Rgba::hex(0xDC3545);
  mark.label = pin.label;
  return mark;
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
      phoneLooks_(std::make_unique<PhoneLooks>()),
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
  stale_.set_no_show_all(true);
  stale_.hide();
  vehicle_ = vehicle;
  focus(vehicle);
  armTick();
  ref_.rebuild();
}

LiveMapScreen::~LiveMapScreen() { tick_ = {}; }

void LiveMapScreen::focus(const std::string& id) {
  if (id.empty()) return;
  pendingFocusId_ = id;
  selectedId_ = id;
  listView_ = false;
  autoFitDone_ = true;
}

void LiveMapScreen::armTick() {
  tick_ = container_.read(liveMapTimersProvider)(kTick, [this] { tick(); });
}

void LiveMapScreen::tick() {
  const RefreshCycle::Step step = cycle_.tick();
  armTick();
  if (step.positions) reload(step.vehicles);
  updateCountdowns();
}

void LiveMapScreen::reload(bool vehicles) {
  const auto orgId = container_.read(effectiveOrgIdProvider);
  if (vehicles) container_.invalidate(vehiclesProvider(orgId));
  container_.invalidate(fleetLocationsProvider(orgId));
  container_.invalidate(driverLiveProvider(orgId));
}

void LiveMapScreen::on_map() {
  Gtk::Box::on_map();
  ref_.hold(false);
  if (ticking_) return;
  ticking_ = true;
  armTick();
  if (reloadDue_) reload(false);
  reloadDue_ = false;
}

// Nothing on screen reads the positions meanwhile: no reload, no countdown and no build
// on a new value (one waits for the return), only one timer that marks a reload as due on
// return.
void LiveMapScreen::on_unmap() {
  ref_.hold(true);
  ticking_ = false;
  tick_ = container_.read(liveMapTimersProvider)(kReloadAfter, [this] { reloadDue_ = true; });
  Gtk::Box::on_unmap();
}

void LiveMapScreen::updateCountdowns() {
  const std::string text = countdownText(cycle_.countdown(), container_.read(localeProvider));
  for (fw::ui::SteadyLabel* label : countdowns_) label->setText(text);
}

// The map is the screen's own and may go into the next content; every other view here is
// managed and made anew, so it is released.
void LiveMapScreen::setContent(Gtk::Widget* content) {
  if (content != list_) {
    list_ = nullptr;
    listColumn_ = nullptr;
    listCountdown_ = nullptr;
    listKey_.clear();
    rows_.clear();
  }
  if (content != mapOverlay_) {
    mapOverlay_ = nullptr;
    mapCard_ = nullptr;
    mapCardKey_.clear();
    mapButtons_ = nullptr;
    typeButton_ = nullptr;
    mapCountdown_ = nullptr;
    mapChromeKey_.clear();
  }
  if (map_)
    if (auto* parent = map_->get_parent(); parent && parent != content) parent->remove(*map_);
  for (Gtk::Widget* child : slot_.get_children())
    if (child != content) fw::ui::releaseChild(slot_, *child);
  if (!content) return;
  // The kept map frame is already in place.
  if (content->get_parent() != &slot_) slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
}

void LiveMapScreen::showList(bool list) {
  listView_ = list;
  if (list) mapReady_ = false;
  ref_.rebuild();
}

void LiveMapScreen::buildLocked(const std::string& language) {
  shownMap_ = false;
  map_.reset();
  auto* locked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  locked->set_name("live-map-locked");
  locked->set_valign(Gtk::ALIGN_CENTER);
  auto* lock = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock);
  lock->get_style_context()->add_class("icon-large");
  locked->pack_start(*lock, Gtk::PACK_SHRINK);
  auto* title = liveMapLabel("live-map-no-permission", tr("mapNoPermission", language));
  title->set_xalign(0.5);
  title->get_style_context()->add_class("title-medium");
  auto* desc = liveMapLabel("live-map-no-permission-desc", tr("mapNoPermissionDesc", language));
  desc->set_xalign(0.5);
  locked->pack_start(*title, Gtk::PACK_SHRINK);
  locked->pack_start(*desc, Gtk::PACK_SHRINK);
  setContent(locked);
}

void LiveMapScreen::build() {
  ++builds_;
  countdowns_.clear();
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("mapTitle", language));
  // A button given a label makes its text anew, the same one included.
  for (auto [tab, key] : {std::pair{&mapTab_, "tabMap"}, std::pair{&listTab_, "mapViewList"}})
    if (const std::string text = tr(key, language); tab->get_label() != text) tab->set_label(text);
  const bool mayRead = ref_.watch(hasOrgPermissionProvider("gps.live.read")) ||
                       ref_.watch(hasOrgPermissionProvider("gps.live.read_assigned"));
  if (!mayRead) {
    switch_.hide();
    bell_.hide();
    offline_.setWanted(false);
    stale_.hide();
    buildLocked(language);
    return;
  }
  switch_.show();
  bell_.show();
  offline_.setWanted(true);
  mapTab_.set_active(!listView_);
  listTab_.set_active(listView_);

  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  auto vehicles = ref_.watch(vehiclesProvider(orgId));
  auto locations = ref_.watch(fleetLocationsProvider(orgId));
  // While a list reloads it has no value for a moment: the trucks stay where they were
  // rather than leaving the map and coming back. Another organisation starts afresh.
  if (orgId != shownOrgId_) {
    shownOrgId_ = orgId;
    all_.clear();
    locations_.clear();
    drivers_.clear();
    derivedFor_.reset();
  }
  // The view is derived again only from new vehicles or positions, or another filter or
  // selection: a build on a reload's loading state, say, keeps it.
  // New positions alone, for the same filter and selection, only move the trucks of the
  // view: no vehicle is copied.
  const auto derivedBefore = derivedFor_;
  bool newVehicles = false;
  bool newLocations = false;
  if (auto value = takeValue(vehicles); value && *value != all_) {
    all_ = std::move(*value);
    derivedFor_.reset();
    newVehicles = true;
    // A vehicle's type is read from its texts: once per list, not at every refresh.
    types_.clear();
    for (const ApiVehicle& v : all_) types_.emplace(v.id, vehicleType(v));
  }
  if (auto value = takeValue(locations); value && *value != locations_) {
    locations_ = std::move(*value);
    derivedFor_.reset();
    newLocations = true;
  }
  const std::pair wanted{typeFilter_, selectedId_};
  if (!derivedFor_ || *derivedFor_ != wanted) {
    const bool relocated =
        newLocations && !newVehicles && derivedBefore && *derivedBefore == wanted && relocateLiveMap(view_, locations_);
    if (!relocated) view_ = deriveLiveMap(all_, locations_, typeFilter_, selectedId_);
    derivedFor_.emplace(wanted);
  }
  const bool phonesAllowed = ref_.watch(hasOrgPermissionProvider("gps.drivers.live.read"));

  if (pendingFocusId_) {
    const auto found = std::find_if(view_.located.begin(), view_.located.end(),
                                    [&](const LocatedTruck& e) { return e.vehicle.id == *pendingFocusId_; });
    if (found != view_.located.end()) {
      const fw::map::LatLng to = found->position();
      selectedId_ = *pendingFocusId_;
      pendingFocusId_.reset();
      cameraCenter_ = to;
      cameraZoom_ = kFocusZoom;
      view_ = deriveLiveMap(all_, locations_, typeFilter_, selectedId_);
      derivedFor_.emplace(typeFilter_, selectedId_);
      // A map not ready yet takes the camera now and keeps it for its first size.
      if (map_ && !mapReady_) map_->moveTo(to, kFocusZoom);
      if (map_ && mapReady_)
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this, to] {
              if (map_) map_->moveTo(to, kFocusZoom);
            },
            *this));
    } else if (locations.hasValue() && !vehicles.isLoading() && !unlocatedFocusSaid_) {
      // Asked to show a truck that has no position: say so once, rather than a map that
      // seems to ignore the request. It stays pending and opens once the truck reports.
      unlocatedFocusSaid_ = true;
      if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(tr("mapFocusNoPosition", language));
      fw::debugLog("live map: ", "the truck to show has no position yet");
    }
  }
  stale_.set_visible((vehicles.hasError() || locations.hasError()) && !view_.located.empty());

  if (!vehicles.hasValue() && !vehicles.hasError() && all_.empty()) {
    shownMap_ = false;
    map_.reset();
    auto* loading = Gtk::make_managed<LiveLoading>(container_);
    loading->set_name("live-map-loading");
    setContent(loading);
    return;
  }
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
    updateCountdowns();
    return;
  }
  setContent(buildMap(language, phonesAllowed));
  updateCountdowns();
  if (mapReady_ && !autoFitDone_ && !view_.livePoints.empty())
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &LiveMapScreen::maybeAutoFit));
}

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
    map_->signalCameraChanged().connect([this](const fw::map::MapCamera& c) {
      cameraCenter_ = c.center();
      cameraZoom_ = c.zoom();
    });
    // The initial camera covers the trucks only when it was made from them: a map made
    // before the first positions came still owes its fit.
    const bool coversTrucks = !cameraCenter_ && !view_.livePoints.empty();
    map_->signalReady().connect([this, coversTrucks] {
      mapReady_ = true;
      if (coversTrucks) autoFitDone_ = true;
      maybeAutoFit();
    });
    map_->signalTap().connect([this](fw::map::LatLng) {
      if (selectedId_) {
        selectedId_.reset();
        ref_.rebuild();
      }
    });
    pinImages_ = std::make_shared<VehicleMapPinImages>();
    poiLayer_ = std::make_shared<fw::map::MarkerLayer>();
    truckLayer_ = std::make_shared<fw::map::MarkerLayer>();
    phoneLayer_ = std::make_shared<fw::map::MarkerLayer>();
    // The trucks and phones move at every refresh, the tiles, sites and zones under them
    // seldom: those are kept drawn.
    map_->keepLayersBelow(truckLayer_);
    truckPins_.clear();
    phonePins_.clear();
    shownPois_.reset();
  }
  updateMapLayers(language, phonesAllowed);

  std::string chrome = mapChromeKey(language, phonesAllowed);
  if (mapOverlay_ && chrome == mapChromeKey_ && map_->get_parent() == mapOverlay_) {
    countdowns_.push_back(mapCountdown_);
    replaceMapCard(language);
    return mapOverlay_;
  }
  mapChromeKey_ = std::move(chrome);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  // The side buttons float over the map: their tooltips come through the overlay.
  fw::ui::showLayerTooltips(*overlay);
  mapOverlay_ = overlay;
  mapCard_ = nullptr;
  mapCardKey_.clear();
  if (auto* parent = map_->get_parent()) parent->remove(*map_);
  overlay->add(*map_);

  // Top left: the countdown, the two chips and the source legend.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_halign(Gtk::ALIGN_START);
  column->set_valign(Gtk::ALIGN_START);
  column->set_margin_start(12);
  column->set_margin_top(12);
  auto* countdown = countdownLabel("live-map-countdown", language);
  applyFixedStyle(*countdown, kPillCss);
  countdowns_.push_back(countdown);
  mapCountdown_ = countdown;
  column->pack_start(*countdown, Gtk::PACK_SHRINK);
  packCountChips(*column, language, view_);
  column->pack_start(*sourceLegend(language, phonesAllowed), Gtk::PACK_SHRINK);
  overlay->add_overlay(*column);
  overlay->set_overlay_pass_through(*column, true);

  auto* credit = liveMapLabel("live-map-credit", tr("mapCredit", language));
  credit->set_halign(Gtk::ALIGN_END);
  credit->set_valign(Gtk::ALIGN_START);
  credit->set_margin_top(12);
  credit->set_margin_end(12);
  applyFixedStyle(*credit, kLightBoxCss);
  overlay->add_overlay(*credit);
  overlay->set_overlay_pass_through(*credit, true);

  // The button column near the bottom corner.
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->set_valign(Gtk::ALIGN_END);
  buttons->set_margin_end(12);
  buttons->set_margin_bottom(kButtonsMargin);
  mapButtons_ = buttons;
  auto* typeButton = Gtk::make_managed<MapIconButton>(
      typeFilter_ ? vehicleTypeGlyph(*typeFilter_) : fw::ui::lucide::filter,
      [this, language] { openTypeMenu(language); }, typeFilter_.has_value());
  typeButton->set_name("type-filter-button");
  typeButton_ = typeButton;
  typeButton->set_tooltip_text(tr("mapTypeFilter", language));
  buttons->pack_start(*typeButton, Gtk::PACK_SHRINK);
  auto* tiles = Gtk::make_managed<MapIconButton>(fw::ui::lucide::layers, [this] {
    satellite_ = !satellite_;
    ref_.rebuild();
  });
  tiles->set_name("map-tiles-toggle");
  tiles->set_tooltip_text(tr(satellite_ ? "mapStreets" : "mapSatellite", language));
  buttons->pack_start(*tiles, Gtk::PACK_SHRINK);
  if (ref_.watch(canSeeSitesOnMapProvider)) {
    auto* sites = Gtk::make_managed<MapIconButton>(
        fw::ui::lucide::building2,
        [this] {
          showSites_ = !showSites_;
          ref_.rebuild();
        },
        showSites_);
    sites->set_name("map-sites-toggle");
    sites->set_tooltip_text(tr(showSites_ ? "mapHideSites" : "mapShowSites", language));
    buttons->pack_start(*sites, Gtk::PACK_SHRINK);
  }
  if (ref_.watch(canReadGeofencesProvider)) {
    auto* zones = Gtk::make_managed<MapIconButton>(
        fw::ui::lucide::flag,
        [this] {
          showGeofences_ = !showGeofences_;
          ref_.rebuild();
        },
        showGeofences_);
    zones->set_name("map-zones-toggle");
    zones->set_tooltip_text(tr(showGeofences_ ? "mapHideGeofences" : "mapShowGeofences", language));
    buttons->pack_start(*zones, Gtk::PACK_SHRINK);
  }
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
  replaceMapCard(language);
  return overlay;
}

// Everything the frame shows apart from the markers and the card; the same text means
// the frame as it stands is right.
std::string LiveMapScreen::mapChromeKey(const std::string& language, bool phonesAllowed) {
  const bool sites = ref_.watch(canSeeSitesOnMapProvider);
  const bool zones = ref_.watch(canReadGeofencesProvider);
  std::string key = language;
  for (const bool flag : {phonesAllowed, satellite_, showSites_, showGeofences_, sites, zones,
                          view_.selected.has_value(), view_.located.empty()})
    key += flag ? '1' : '0';
  key += "|" + std::to_string(view_.freshCount) + "|" + std::to_string(view_.staleCount) + "|" +
         std::to_string(typeFilter_ ? static_cast<int>(*typeFilter_) : -1);
  return key;
}

void LiveMapScreen::replaceMapCard(const std::string& language) {
  const std::string zone = ref_.watch(orgTimezoneProvider);
  std::string key = cardKey(language, zone, !all_.empty());
  if (mapCard_ && key == mapCardKey_) return;
  mapCardKey_ = std::move(key);
  if (mapCard_) fw::ui::releaseChild(*mapOverlay_, *mapCard_);
  mapCard_ = buildCard(language, zone, !all_.empty());
  if (mapCard_) ++cardsMade_;
  if (!mapCard_) {
    liftButtonsAbove(0);
    return;
  }
  // The card grows with what it shows (up to its share of the height): the zoom buttons
  // follow it up instead of hiding under it.
  mapCard_->signal_size_allocate().connect([this, card = mapCard_](Gtk::Allocation& allocation) {
    if (card != mapCard_) return;
    const int height = allocation.get_height() + card->get_margin_bottom();
    Glib::signal_idle().connect_once([this, card, height, alive = lifetime_.token()] {
      if (alive && card == mapCard_) liftButtonsAbove(height);
    });
  });
  mapOverlay_->add_overlay(*mapCard_);
  mapCard_->show_all();
}

void LiveMapScreen::liftButtonsAbove(int cardHeight) {
  if (!mapButtons_) return;
  const int margin = kButtonsMargin + cardHeight;
  if (mapButtons_->get_margin_bottom() != margin) mapButtons_->set_margin_bottom(margin);
}

// The labelled sites: today's pour-site places and the company sites, while the user may
// see sites and has not hidden them; none when both lists are empty. The layer of the
// last build is kept while its sites and language stay the same.
std::shared_ptr<fw::map::MapLayer> LiveMapScreen::siteLayer(const std::string& language) {
  if (!showSites_ || !ref_.watch(canSeeSitesOnMapProvider)) return nullptr;
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  ShownSites shown{ref_.watch(sitePlacesProvider(orgId)).valueOrNull().value_or(std::vector<SitePlace>{}),
                   ref_.watch(mapCompanySitesProvider(orgId)).valueOrNull().value_or(std::vector<CompanySite>{}),
                   language};
  if (shown.places.empty() && shown.companies.empty()) return nullptr;
  if (siteLayer_ && shown == shownSites_) return siteLayer_;
  siteLayer_ = std::make_shared<SiteMapLayer>(
      shown.places, shown.companies, [this](const SitePlace& place) { showSitePlace(*this, container_, place); },
      [this](const CompanySite& site) {
        showSiteSheet(*this, *Gtk::make_managed<CompanySiteDetailSheet>(container_, site));
      },
      SiteMapLayer::kLabelBudget, language);
  shownSites_ = std::move(shown);
  return siteLayer_;
}

// A build that finds what the map shows unchanged (a refresh with the trucks where they
// were, say) gives the map the same tiles, layers and markers, and the map draws nothing
// again.
void LiveMapScreen::updateMapLayers(const std::string& language, bool phonesAllowed) {
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  auto tiles = container_.read(mapTilesProvider(MapTilesKey{satellite_, kMiniMapTileClientId}));
  if (!map_->tileLayer() || map_->tileLayer()->fetcher() != tiles) {
    map_->setTiles(std::move(tiles));
    MapAttribution(satellite_).applyTo(*map_, container_);
    // The street map's credit is the translated one at the top: one credit, not two.
    if (!satellite_) map_->setAttributionVisible(false);
  }
  std::vector<std::shared_ptr<fw::map::MapLayer>> layers;
  layers.push_back(container_.read(siteCirclesLayerProvider));
  auto bases = ref_.watch(fleetBasesProvider(orgId)).valueOrNull().value_or(std::vector<FleetBase>{});
  if (!shownBases_ || bases != *shownBases_) {
    baseLayers_.clear();
    if (auto made = baseMapLayers(bases)) baseLayers_ = made->all();
    shownBases_ = std::move(bases);
  }
  layers.insert(layers.end(), baseLayers_.begin(), baseLayers_.end());
  if (showGeofences_) {
    if (!geofenceLayer_)
      geofenceLayer_ = std::make_shared<GeofenceLayer>(
          container_, [this](const Geofence& zone) { showGeofenceSheet(*this, container_, zone); });
    layers.push_back(geofenceLayer_);
  }
  layers.push_back(siteLayer(language));

  const bool mayReadPois = ref_.watch(hasOrgPermissionProvider("fleet.pois.read")) ||
                           ref_.watch(hasOrgPermissionProvider("fleet.pois.manage"));
  std::vector<Poi> pois;
  if (mayReadPois)
    for (const Poi& poi : ref_.watch(poisProvider(orgId)).valueOrNull().value_or(std::vector<Poi>{}))
      if (drawablePoint(poi.latitude, poi.longitude)) pois.push_back(poi);
  if (!shownPois_ || pois != *shownPois_) {
    std::vector<fw::map::MapMarker> markers;
    for (const Poi& poi : pois) markers.push_back(poiMarker(poi, [this, poi] { showPoiSheet(poi); }));
    poiLayer_->setMarkers(std::move(markers));
    shownPois_ = std::move(pois);
  }
  layers.push_back(poiLayer_);

  for (const LocatedTruck& entry : view_.drawingOrder) {
    const std::string& id = entry.vehicle.id;
    const bool selected = view_.selected && view_.selected->vehicle.id == id;
    const bool overspeed = !entry.location.stale && entry.location.overspeedAlarm();
    const auto type = types_.find(id);
    TruckPinLook look{type != types_.end() ? type->second : vehicleType(entry.vehicle),
                      entry.vehicle.displayName(),
                      entry.location.stale,
                      selected,
                      overspeed,
                      language};
    truckPins_.take(id, look, entry.position(), [&] {
      VehicleMapPin pin(look.type, look.name, entry.location.stale, selected, true);
      auto marker = pin.marker("truck-" + id, entry.position(), pinImages_);
      marker.onTap = [this, id] {
        for (std::size_t i = 0; i < view_.located.size(); ++i)
          if (view_.located[i].vehicle.id == id) return tapTruck(i);
      };
      if (overspeed) marker.label += " \u00B7 " + tr("mapOverspeed", language);
      std::vector<fw::map::MapMarker> markers{marker};
      // An overspeeding truck carries a red warning on its pin's circle.
      if (overspeed) markers.push_back(overspeedMark(pin, marker, id));
      return markers;
    });
  }
  truckPins_.finish(*truckLayer_);
  layers.push_back(truckLayer_);

  if (phonesAllowed) {
    // While the phones reload they stay where they were, as the trucks do, rather than
    // leaving the map for the time of the request and coming back.
    auto live = ref_.watch(driverLiveProvider(orgId));
    if (auto value = takeValue(live))
      drivers_ = std::move(*value);
    else if (!live.isLoading())
      drivers_.clear();
    for (const PhoneMarker& phone : phoneMarkers(drivers_, all_, locations_, typeFilter_))
      phonePins_.take(phone.driver.driverId, PhonePinLook{phone.driver.name, phone.driver.stale, phone.far},
                      {phone.driver.latitude, phone.driver.longitude}, [&] {
                        std::vector<fw::map::MapMarker> markers;
                        addPhoneMarkers(markers, phone, *phoneLooks_);
                        return markers;
                      });
  }
  phonePins_.finish(*phoneLayer_);
  if (!phoneLayer_->markers().empty()) layers.push_back(phoneLayer_);
  map_->setLayers(std::move(layers));
}

void LiveMapScreen::openOnMap(const std::string& id) {
  const auto location = locations_.find(id);
  if (location == locations_.end() || !location->second.hasPosition()) return;
  selectedId_ = id;
  listView_ = false;
  mapReady_ = false;
  autoFitDone_ = true;
  cameraCenter_ = fw::map::LatLng{location->second.latitude, location->second.longitude};
  cameraZoom_ = kFocusZoom;
  ref_.rebuild();
}

void LiveMapScreen::fitTrucks(const std::vector<fw::map::LatLng>& points) {
  if (!map_ || points.empty()) return;
  if (points.size() == 1) {
    map_->moveTo(points.front(), 15);
    return;
  }
  if (auto bounds = fw::map::LatLngBounds::around(points)) map_->fitBounds(*bounds, {kFitInsets, 0, kFocusZoom});
}

void LiveMapScreen::maybeAutoFit() {
  if (!mapReady_ || autoFitDone_ || view_.livePoints.empty()) return;
  autoFitDone_ = true;
  fitTrucks(view_.livePoints);
}

void LiveMapScreen::tapTruck(std::size_t index) {
  if (index >= view_.located.size()) return;
  const LocatedTruck& tapped = view_.located[index];
  if (selectedId_ && *selectedId_ == tapped.vehicle.id) {
    selectedId_.reset();
    ref_.rebuild();
    return;
  }
  std::optional<std::vector<fw::map::PixelPoint>> points;
  if (map_ && !map_->camera().viewport().empty()) {
    points.emplace();
    for (const LocatedTruck& entry : view_.located) points->push_back(map_->toScreen(entry.position()));
  }
  const auto near = overlappingTrucks(index, points);
  if (near.size() > 1) {
    pickerIds_.clear();
    std::vector<LocatedTruck> entries;
    for (std::size_t i : near) {
      pickerIds_.push_back(view_.located[i].vehicle.id);
      entries.push_back(view_.located[i]);
    }
    const int height = get_allocated_height() > 1 ? get_allocated_height() : 900;
    auto* sheet = Gtk::make_managed<TruckPickerSheet>(entries, container_.read(localeProvider), height);
    fw::spawn(pickerClosed(this, showOpsSheet(*this, *sheet), lifetime_.token()), "live map truck picker: ");
    return;
  }
  selectedId_ = tapped.vehicle.id;
  ref_.rebuild();
}

fw::Task<void> LiveMapScreen::pickerClosed(LiveMapScreen* self, fw::Task<std::any> closing, fw::LifetimeToken alive) {
  const std::any closed = co_await closing;
  if (!alive) co_return;
  self->pickerIds_.clear();
  if (const auto* id = std::any_cast<std::string>(&closed)) self->pick(*id);
}

void LiveMapScreen::pick(const std::string& id) {
  pickerIds_.clear();
  selectedId_ = id;
  ref_.rebuild();
}

void LiveMapScreen::chooseCenterAll() { fitTrucks(livePointsOf(all_, locations_, std::nullopt)); }

void LiveMapScreen::chooseType(std::optional<VehicleType> type) {
  typeFilter_ = type;
  fitTrucks(livePointsOf(all_, locations_, type));
  ref_.rebuild();
}

void LiveMapScreen::openTypeMenu(const std::string& language) {
  typeMenu_ = std::make_unique<Gtk::Menu>();
  typeMenu_->set_name("type-menu");
  // One 48 px row per entry: its icon, its text and, on the present filter, a check mark.
  auto add = [this](const std::string& key, char32_t glyph, const std::string& text, bool checked,
                    std::function<void()> choose) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    item->set_name(key);
    item->set_size_request(-1, 48);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(key + "-text");
    label->set_xalign(0.0f);
    row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    if (checked) {
      auto* check = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check);
      check->set_name(key + "-check");
      row->pack_end(*check, Gtk::PACK_SHRINK);
    }
    item->add(*row);
    // After the menu has closed, and never once the screen is gone.
    item->signal_activate().connect(
        [this, choose = std::move(choose)] { Glib::signal_idle().connect_once(sigc::track_obj(choose, *this)); });
    typeMenu_->append(*item);
  };
  add("type-menu-center-all", fw::ui::lucide::scanLine, tr("mapCenterAll", language), false,
      [this] { chooseCenterAll(); });
  typeMenu_->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add("type-menu-all", fw::ui::lucide::layers, tr("mapTypeAll", language), !typeFilter_,
      [this] { chooseType(std::nullopt); });
  const auto counts = vehicleTypeCounts(all_);
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    if (counts[i] < 1) continue;
    const VehicleType type = kTypes[i];
    add(std::string("type-menu-") + kTypeNames[i], vehicleTypeGlyph(type),
        tr(vehicleTypeLabelKey(type), language) + " · " + std::to_string(counts[i]), typeFilter_ == type,
        [this, type] { chooseType(type); });
  }
  typeMenu_->show_all();
  if (!typeButton_) return;
  // The menu rises from the button towards the map, on whichever side the button sits.
  const bool rightToLeft = get_direction() == Gtk::TEXT_DIR_RTL;
  const Gdk::Gravity anchor = rightToLeft ? Gdk::GRAVITY_NORTH_WEST : Gdk::GRAVITY_NORTH_EAST;
  const Gdk::Gravity corner = rightToLeft ? Gdk::GRAVITY_SOUTH_WEST : Gdk::GRAVITY_SOUTH_EAST;
  typeMenu_->popup_at_widget(typeButton_, anchor, corner, nullptr);
}

}  // namespace app
