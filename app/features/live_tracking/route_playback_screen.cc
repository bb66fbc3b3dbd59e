/*
 * Replays one vehicle's recorded route on a map. build() watches the providers and either fills
 * the slot with a single state widget or passes the vehicles to buildBoard(), which watches the
 * route and lays the picker, buttons and dock over the map. The cursor is progress_, a fraction of
 * the route from 0 to 1: slider, buttons and ticks write it, and showCursor() turns it into pin,
 * chips and labels. Speed, layer, details, vehicle and range go through ref_.rebuild(), which
 * remakes the controls but can keep the map. The raw widget pointers are therefore cleared
 * whenever their widgets are removed.
 */
#include "features/live_tracking/route_playback_screen.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>
#include <map/lat_lng_bounds.h>
#include <map/map_polyline.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polyline_layer.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/overlay_tooltips.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <async/spawn.h>
#include <cmath>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/day_picker_texts.h"
#include "components/day_span_sheet.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/map_attribution.h"
#include "components/map_icon_button.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/ops_app_bar.h"
#include "components/role_aware_error.h"
#include "components/role_locked_view.h"
#include "components/route_movement_card.h"
#include "components/site_circles_layer_provider.h"
#include "components/theme/ops_dark.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_type.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/route_providers.h"
#include "data/tracking/tracking_error_code.h"
#include "data/wire/decimal_text.h"
#include "features/live_tracking/live_tracking_timers.h"
#include "features/live_tracking/playback_rules.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr int kSpeeds[] = {1, 4, 16};

// Hands back the same pointer with its concrete type, so a widget can be made, named and stored in
// one expression.
template <class W>
W* named(W* widget, const std::string& name) {
  widget->set_name(name);
  return widget;
}

// Keeps order and size, so element i of the line is the place of points_[i].
std::vector<fw::map::LatLng> latLngsOf(const std::vector<HistoryPosition>& points) {
  std::vector<fw::map::LatLng> out;
  out.reserve(points.size());
  for (const HistoryPosition& p : points) out.push_back({p.latitude, p.longitude});
  return out;
}

// The organisation's today on the container's clock.
std::chrono::year_month_day todayIn(fw::ProviderContainer& container, const std::string& zone) {
  // The provider may hold an empty clock; the system clock then stands in. Cutting the instant to
  // whole seconds does not change which day it falls on.
  const InstantClock clock = container.read(instantClockProvider);
  const auto now = clock ? clock() : std::chrono::system_clock::now();
  return orgToday(zone, Glib::DateTime::create_now_utc(std::chrono::system_clock::to_time_t(now)));
}

// Both calendars count months from 1, so the casts shift nothing: March is 3 on either side.
Glib::Date glibDate(std::chrono::year_month_day day) {
  return Glib::Date(static_cast<Glib::Date::Day>(static_cast<unsigned>(day.day())),
                    static_cast<Glib::Date::Month>(static_cast<unsigned>(day.month())),
                    static_cast<Glib::Date::Year>(static_cast<int>(day.year())));
}

// The inverse of glibDate(): the range picker works with Glib dates, the screen with chrono days.
std::chrono::year_month_day dayOf(const Glib::Date& date) {
  return std::chrono::year_month_day(std::chrono::year(date.get_year()),
                                     std::chrono::month(static_cast<unsigned>(date.get_month())),
                                     std::chrono::day(date.get_day()));
}

// The dock's controls change at every tick (the chips, the marked point, the buttons'
// states): the theme's transitions would animate each change for longer than a tick, so
// that the window, map and all, was drawn again at every frame for as long as it played.
void stillDockOnce() {
  // A static local is initialised once per process, so opening the screen again adds no second
  // style provider to the display.
  static const bool installed = [] {
    auto provider = Gtk::CssProvider::create();
    // The selector matches the widget name given to the dock in buildBoard(); the two must change
    // together.
    provider->load_from_data("#pb-dock, #pb-dock * { transition: none; }");
    // The raised priority lets this rule win over the same property in style sheets added at plain
    // application priority.
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
    return true;
  }();
  (void)installed;
}

}  // namespace

// ref_ is declared as the last member, so it is destroyed first, while the fields its build
// callback uses still exist. tz_ is read here without a watch because the start dates need it
// before the first build.
RoutePlaybackScreen::RoutePlaybackScreen(fw::ProviderContainer& container, fw::Router& router,
                                         std::optional<std::string> vehicleId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      selectedId_(std::move(vehicleId)),
      tz_(container.read(orgTimezoneProvider)),
      ref_(container, [this] { build(); }) {
  set_name("playback-screen");
  opsDark(*this);
  stillDockOnce();
  // The opening range is a single day, today in the organisation's zone. It has to be set before
  // the first build, since from(), to() and the map key derive from these two dates.
  startDate_ = endDate_ = todayIn(container_, tz_);
  const std::string language = container.read(localeProvider);
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", language);
  bar_ = &opsAppBar("playback-bar", tr("pbTitle", language), parts);
  bar_->showBack(offersBackStep(container_, router_));
  bar_->signalBack().connect([this] { takeBackStep(container_, router_); });
  auto* range = named(Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::calendar, tr("pbChooseRange", language)),
                      "playback-range");
  // The lifetime token lets the coroutine find out, once the picker closes, whether the screen
  // still exists.
  range->signal_clicked().connect([this] { fw::spawn(chooseRange(this, lifetime_.token()), "route playback: "); });
  bar_->addAction(*range);
  rangeButton_ = range;
  pack_start(*bar_, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Comes last because build() fills slot_ and shows or hides rangeButton_, which must both be in
  // place.
  ref_.rebuild();
}

// Drops a pending tick before the members go, as its callback holds a plain pointer to the screen.
RoutePlaybackScreen::~RoutePlaybackScreen() { tick_ = fw::Subscription(); }

// from() takes the start of the first day and to() the day after the last one, both in tz_, so a
// range from the 5th to the 5th still spans that whole day.
std::string RoutePlaybackScreen::from() const { return playback::dayStart(startDate_, tz_); }
std::string RoutePlaybackScreen::to() const { return playback::dayAfter(endDate_, tz_); }

// The route provider, its retry and the movement card all take their key from here, so they speak
// of the same range and the same limit of points.
HistoryParams RoutePlaybackScreen::params(const std::string& vehicleId) const {
  return HistoryParams{vehicleId, from(), to(), kLimit};
}

// setPlaying(false) also refreshes the label, so the button offers play when the screen is shown
// again. Nothing resumes by itself.
void RoutePlaybackScreen::on_unmap() {
  // Hidden, nothing is seen moving: playback pauses.
  if (playing_) setPlaying(false);
  Gtk::Box::on_unmap();
}

// Swaps the whole slot for one state widget. The board and its controls go with the old content,
// so each pointer into them is cleared here. The empty mapKey_ makes the next buildBoard() create
// a new map.
void RoutePlaybackScreen::place(Gtk::Widget* content) {
  // get_children() returns a copy of the list, so removing inside the loop does not disturb it.
  for (Gtk::Widget* child : slot_.get_children()) slot_.remove(*child);
  board_ = nullptr;
  map_ = nullptr;
  mapKey_.clear();
  pin_.reset();
  timeChip_ = speedChip_ = nullptr;
  slider_ = nullptr;
  play_ = previous_ = next_ = nullptr;
  coords_ = address_ = nullptr;
  chips_.clear();
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
}

// Runs again for each watched change or explicit rebuild and stops at the first state that
// applies: locked, failed, loading, empty, then the board. The watches stand above the first
// return, so a locked screen also notices when the permission arrives.
void RoutePlaybackScreen::build() {
  ++builds_;
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  tz_ = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  language_ = language;
  const bool mayRead = ref_.watch(hasOrgPermissionProvider("gps.history.read"));
  if (rangeButton_) rangeButton_->set_visible(mayRead);
  if (!mayRead) {
    place(named(Gtk::make_managed<RoleLockedView>(container_), "playback-locked"));
    return;
  }
  const auto list = vehicles.valueOrNull();
  // An error counts only when there is no list. If a reload fails while earlier vehicles are still
  // held, the board stays.
  if (vehicles.hasError() && !list) {
    // Exception pointers are equal when they refer to the same exception object, so one failure is
    // logged once however many rebuilds show it. The route's errors in buildBoard() share logged_.
    if (vehicles.exception() != logged_) {
      logged_ = vehicles.exception();
      logUnlessCancelled("route playback: ", "the vehicles could not be loaded", logged_);
    }
    place(named(
        Gtk::make_managed<LiveError>(container_, [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); }),
        "playback-error"));
    return;
  }
  if (!list) {
    place(named(Gtk::make_managed<LiveLoading>(container_), "playback-loading"));
    return;
  }
  if (list->empty()) {
    place(named(Gtk::make_managed<LiveEmpty>(container_, "emptyVehicles"), "playback-empty"));
    return;
  }
  buildBoard(*list, language);
}

// Lays out everything for one vehicle. Needs a non-empty list, which build() has checked, because
// the first entry is taken without a test.
void RoutePlaybackScreen::buildBoard(const std::vector<ApiVehicle>& vehicles, const std::string& language) {
  // Tracked vehicles first, then the others, each in list order.
  std::vector<const ApiVehicle*> ordered;
  // Two passes keep the list order within each group: with A and C untracked and B and D tracked,
  // the result is B, D, A, C. The pointers refer to the caller's list and are used only during
  // this call.
  for (const ApiVehicle& v : vehicles)
    if (v.device) ordered.push_back(&v);
  for (const ApiVehicle& v : vehicles)
    if (!v.device) ordered.push_back(&v);
  // With no selection, or one that is not in the list, the first vehicle is shown and selectedId_
  // stays as it was.
  const ApiVehicle* shown = ordered.front();
  for (const ApiVehicle* v : ordered)
    if (selectedId_ && v->id == *selectedId_) shown = v;

  const HistoryParams key = params(shown->id);
  const auto route = ref_.watch(routeTrailProvider(key));
  zone_ = tz_;
  pinLabel_ = shown->displayName();
  pinType_ = static_cast<int>(vehicleType(*shown));
  // While the route loads, and after any error, points_ is empty, so the line, the pin and the
  // dock disappear together.
  points_ = route.hasError() ? std::vector<HistoryPosition>{}
                             : route.valueOrNull().value_or(RouteTrail{}).positions;
  const bool truncated = !route.hasError() && route.valueOrNull() && route.valueOrNull()->truncated;

  // The board keeps its map while the vehicle and the start day stay.
  const std::string mapKey = "pb-map-" + shown->id + "-" + from();
  // board_ is null on the first build and after place(), when the slot may still hold a state
  // widget that has to go first.
  if (!board_) {
    for (Gtk::Widget* child : slot_.get_children()) slot_.remove(*child);
    board_ = named(Gtk::make_managed<Gtk::Overlay>(), "playback-board");
    board_->set_vexpand(true);
    // The playback buttons float over the map: their tooltips come through the overlay.
    fw::ui::showLayerTooltips(*board_);
    slot_.pack_start(*board_, Gtk::PACK_EXPAND_WIDGET);
  }
  // Only the map survives a rebuild. The other overlays are removed, so the pointers to their
  // controls are cleared before new ones are made.
  for (Gtk::Widget* child : board_->get_children())
    if (child != map_) static_cast<Gtk::Container*>(board_)->remove(*child);
  timeChip_ = speedChip_ = nullptr;
  slider_ = nullptr;
  play_ = previous_ = next_ = nullptr;
  coords_ = address_ = nullptr;
  chips_.clear();
  // The key holds the vehicle and the range's start. Changing the end day, the speed or the layer
  // leaves it equal, so the map keeps its camera; another vehicle or start day gets a new map.
  if (mapKey != mapKey_) buildMap(mapKey);
  else buildMap(std::string());

  // The picker.
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  top->set_valign(Gtk::ALIGN_START);
  top->set_margin_top(12);
  top->set_margin_start(12);
  top->set_margin_end(12);
  auto* picker = Gtk::make_managed<fw::ui::Dropdown>("playback-vehicle", "");
  for (const ApiVehicle* v : ordered) picker->addOption(v->id, v->displayName());
  picker->setSelected(shown->id);
  picker->signalChanged().connect([this, picker] {
    const std::string chosen = picker->selected();
    // Chosen after the picker's own handler: the rebuild replaces the picker.
    if (!chosen.empty() && chosen != selectedId_.value_or(""))
      Glib::signal_idle().connect_once([this, chosen, alive = lifetime_.token()] {
        // The screen may be gone by the time the idle callback runs.
        if (alive) selectVehicle(chosen);
      });
  });
  top->pack_start(*picker, Gtk::PACK_SHRINK);
  // The map buttons, on the end side.
  auto* buttons = named(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8), "pb-buttons");
  buttons->set_halign(Gtk::ALIGN_END);
  buildButtons(*buttons, language);
  top->pack_start(*buttons, Gtk::PACK_SHRINK);
  // The route's state under the picker.
  if (route.hasError()) {
    if (route.exception() != logged_) {
      logged_ = route.exception();
      logUnlessCancelled("route playback: ", "the route could not be loaded", logged_);
    }
    // This code gets a plain notice, without a retry. Other failures get a view whose retry
    // invalidates exactly the key that failed.
    if (trackingErrorCode(route.exception()) == "not_mapped")
      top->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "notMapped"), "pb-notice"), Gtk::PACK_SHRINK);
    else
      top->pack_start(*Gtk::make_managed<RoleAwareError>(
                          container_, route.exception(), [this, key] { container_.invalidate(routeTrailProvider(key)); }),
                      Gtk::PACK_SHRINK);
  } else if (!route.hasValue()) {
    top->pack_start(*named(Gtk::make_managed<LiveLoading>(container_), "pb-route-loading"), Gtk::PACK_SHRINK);
  } else if (points_.empty()) {
    top->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "emptyHistory"), "pb-notice"), Gtk::PACK_SHRINK);
  }
  board_->add_overlay(*top);
  board_->set_overlay_pass_through(*top, false);

  // The dock exists only with at least one point, which its previous and next handlers rely on.
  if (route.hasValue() && !route.hasError() && !points_.empty()) {
    auto* dock = named(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8), "pb-dock");
    dock->set_valign(Gtk::ALIGN_END);
    dock->set_margin_start(12);
    dock->set_margin_end(12);
    dock->set_margin_bottom(12);
    buildDock(*dock, shown->id, shown->displayName(), truncated, language);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    // Limits the dock to 45 % of the screen's height, and it scrolls beyond that. At 1000 pixels
    // that is 450. Before the first layout the allocated height is tiny, so 600 is assumed, giving
    // 270.
    scroller->set_max_content_height(std::max(1, static_cast<int>(0.45 * std::max(get_allocated_height(), 600))));
    scroller->set_valign(Gtk::ALIGN_END);
    scroller->add(*dock);
    board_->add_overlay(*scroller);
  }
  board_->show_all();
  // Fills the new labels and the new pin layer, which start out empty. It must follow show_all(),
  // which would otherwise reveal an address label that showCursor() had hidden.
  showCursor();
  if (points_.size() > 1) scheduleFit(shown->id);
}

// A non-empty key makes a new map and places its camera. An empty key keeps the current map and
// camera and renews only tiles and layers. That needs map_ to exist, which holds because map_ and
// mapKey_ are set and cleared together.
void RoutePlaybackScreen::buildMap(const std::string& key) {
  const std::vector<fw::map::LatLng> line = latLngsOf(points_);
  if (!key.empty()) {
    if (map_) static_cast<Gtk::Container*>(board_)->remove(*map_);
    map_ = named(Gtk::make_managed<fw::map::MapView>(), key);
    mapKey_ = key;
    // scheduleFit() does nothing until the new map reports that it is ready.
    mapReady_ = false;
    map_->signalReady().connect([this] { mapReady_ = true; });
    map_->setZoomLimits(0, 19);
    board_->add(*map_);
    // While the route is loading the line is empty and the default centre is used. When the points
    // come, the same key keeps this map, and moving the camera is left to scheduleFit(). Otherwise
    // the middle point is taken, index 2 of 5.
    const fw::map::LatLng centre =
        line.empty() ? fw::map::LatLng{kDefaultLatitude, kDefaultLongitude} : line[line.size() / 2];
    map_->moveTo(centre, line.size() == 1 ? 14 : 12);
    if (line.size() > 1)
      if (auto bounds = fw::map::LatLngBounds::around(line))
        map_->fitBounds(*bounds, fw::map::FitOptions{playback::fitPad(std::max(get_allocated_height(), 600)), 0, 16});
  }
  // Set on each build, so that a kept map follows a change of satellite_.
  map_->setTiles(container_.read(mapTilesProvider(MapTilesKey{satellite_, kMapPickerTileClientId})));
  MapAttribution(satellite_).applyTo(*map_, container_);
  // Layers are added again from the bottom up: circles, route line, pin. The pin layer has to
  // exist before keepLayersBelow() can refer to it.
  map_->clearLayers();
  if (auto circles = container_.read(siteCirclesLayerProvider)) map_->addLayer(circles);
  // One point makes no line; the pin alone shows it.
  if (line.size() > 1) {
    fw::map::MapPolyline polyline;
    polyline.id = "pb-route";
    polyline.points = line;
    polyline.color = fw::map::Rgba::hex(kRouteColour);
    polyline.width = 4;
    map_->addLayer(std::make_shared<fw::map::PolylineLayer>(std::vector<fw::map::MapPolyline>{polyline}));
  }
  pin_ = std::make_shared<fw::map::MarkerLayer>();
  // The images outlive the layer: each rebuild makes a new marker layer but goes on using the same
  // image store.
  if (!pinImages_) pinImages_ = std::make_shared<VehicleMapPinImages>();
  map_->addLayer(pin_);
  // The pin moves at each tick; the tiles, circles and route line under it stay drawn.
  map_->keepLayersBelow(pin_);
}

void RoutePlaybackScreen::buildButtons(Gtk::Box& column, const std::string& language) {
  // The helper captures by reference and is used only within this call. The tap actions capture
  // just the screen, since they run long afterwards.
  auto add = [&](const char* name, char32_t glyph, const std::string& tooltip, std::function<void()> tap) {
    auto* button = named(Gtk::make_managed<MapIconButton>(glyph, std::move(tap)), name);
    button->set_tooltip_text(tooltip);
    column.pack_start(*button, Gtk::PACK_SHRINK);
  };
  add("pb-fit", fw::ui::lucide::route, tr("pbFitRoute", language), [this] { fitTrail(); });
  // The tooltip names the layer a click leads to, not the one on display, so the rebuild must
  // renew it.
  add("pb-layer", fw::ui::lucide::layers, tr(satellite_ ? "mapStreets" : "mapSatellite", language), [this] {
    satellite_ = !satellite_;
    ref_.rebuild();
  });
  add("pb-zoom-in", fw::ui::lucide::plus, "+", [this] {
    if (map_) map_->moveTo(map_->camera().center(), map_->camera().zoom() + 1);
  });
  add("pb-zoom-out", fw::ui::lucide::minus, "−", [this] {
    if (map_) map_->moveTo(map_->camera().center(), map_->camera().zoom() - 1);
  });
}

// Creates the controls and stores the pointers showCursor() writes through. Times, speeds and the
// play label are left unset here, because showCursor() is their one source.
void RoutePlaybackScreen::buildDock(Gtk::Box& dock, const std::string& vehicleId, const std::string& label,
                                    bool truncated, const std::string& language) {
  auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 8);
  dock.pack_start(*card, Gtk::PACK_SHRINK);
  // The chips and the details toggle.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  timeChip_ = named(Gtk::make_managed<Gtk::Label>(), "pb-time");
  speedChip_ = named(Gtk::make_managed<Gtk::Label>(), "pb-speed");
  row->pack_start(*timeChip_, Gtk::PACK_SHRINK);
  row->pack_start(*speedChip_, Gtk::PACK_SHRINK);
  auto* toggle = named(
      Gtk::make_managed<fw::ui::IconButton>(detailsShown_ ? fw::ui::lucide::chevronUp : fw::ui::lucide::chevronDown,
                                            label),
      "pb-details");
  toggle->signal_clicked().connect([this] {
    detailsShown_ = !detailsShown_;
    ref_.rebuild();
  });
  row->pack_end(*toggle, Gtk::PACK_SHRINK);
  card->pack_start(*row, Gtk::PACK_SHRINK);
  // The slider.
  slider_ = named(Gtk::make_managed<Gtk::Scale>(Gtk::Adjustment::create(progress_, 0, 1, 0.001, 0.01, 0),
                                                Gtk::ORIENTATION_HORIZONTAL),
                  "pb-slider");
  slider_->set_draw_value(false);
  slider_->signal_value_changed().connect([this] {
    // sliding_ is set while showCursor() itself moves the slider; without this test the two would
    // call each other. A user's drag does not stop playback, which goes on from the new place.
    if (sliding_) return;
    progress_ = slider_->get_value();
    showCursor();
  });
  card->pack_start(*slider_, Gtk::PACK_SHRINK);
  // The controls.
  auto* controls = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  play_ = named(Gtk::make_managed<Gtk::Button>(), "pb-play");
  play_->signal_clicked().connect([this] { setPlaying(!playing_); });
  previous_ = named(Gtk::make_managed<Gtk::Button>(tr("pbPrevious", language)), "pb-previous");
  // The index is worked out at the click, as the cursor may have moved since the build. It is
  // unsigned and would wrap below 0, so showCursor() keeps this button insensitive at the first
  // point, and the next button at the last.
  previous_->signal_clicked().connect(
      [this] { selectPoint(playback::currentIndex(points_.size(), progress_) - 1, points_.size()); });
  next_ = named(Gtk::make_managed<Gtk::Button>(tr("pbNext", language)), "pb-next");
  next_->signal_clicked().connect(
      [this] { selectPoint(playback::currentIndex(points_.size(), progress_) + 1, points_.size()); });
  controls->pack_start(*play_, Gtk::PACK_SHRINK);
  controls->pack_start(*previous_, Gtk::PACK_SHRINK);
  controls->pack_start(*next_, Gtk::PACK_SHRINK);
  for (int factor : kSpeeds) {
    auto* chip = named(Gtk::make_managed<Gtk::ToggleButton>(isolateLeftToRight(std::to_string(factor) + "×")),
                       "pb-speed-" + std::to_string(factor));
    // A toggle button's set_active() emits clicked as well, so the state is set before the handler
    // is connected. The other way round, building the active chip would call setSpeed() and ask
    // for another rebuild.
    chip->set_active(factor == speed_);
    // Clicking the active chip switches it off; the rebuild in setSpeed() makes the chips again
    // from speed_, so it comes back on.
    chip->signal_clicked().connect([this, factor] { setSpeed(factor); });
    controls->pack_start(*chip, Gtk::PACK_SHRINK);
  }
  card->pack_start(*controls, Gtk::PACK_SHRINK);
  // With the details closed, coords_ and address_ stay null and chips_ stays empty, which
  // showCursor() allows for.
  if (!detailsShown_) return;
  // The details panel.
  auto* panelScroller = named(Gtk::make_managed<Gtk::ScrolledWindow>(), "pb-panel");
  panelScroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  panelScroller->set_propagate_natural_height(true);
  // The panel scrolls on its own inside the dock: at a height of 1000 it may take 280 of the
  // dock's 450.
  panelScroller->set_max_content_height(std::max(1, static_cast<int>(0.28 * std::max(get_allocated_height(), 600))));
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  panelScroller->add(*panel);
  if (truncated) panel->pack_start(*Gtk::make_managed<RouteTruncatedNotice>(container_, "w9hRouteTruncated"),
                                   Gtk::PACK_SHRINK);
  coords_ = named(Gtk::make_managed<Gtk::Label>(), "pb-coords");
  coords_->set_xalign(0);
  address_ = named(Gtk::make_managed<Gtk::Label>(), "pb-address");
  address_->set_xalign(0);
  address_->set_line_wrap(true);
  panel->pack_start(*coords_, Gtk::PACK_SHRINK);
  panel->pack_start(*address_, Gtk::PACK_SHRINK);
  auto* strip = named(Gtk::make_managed<Gtk::ScrolledWindow>(), "pb-strip");
  strip->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip->set_size_request(-1, 42);
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  const std::size_t n = points_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Labels count from 1, names and indices from 0: the first point reads "1" and is named
    // pb-point-0.
    auto* chip = named(Gtk::make_managed<Gtk::Button>(std::to_string(i + 1)), "pb-point-" + std::to_string(i));
    // GTK can leave out images on buttons that have a label, and the current point is marked with
    // just such an image.
    chip->set_always_show_image(true);
    chip->signal_clicked().connect([this, i, n] { selectPoint(i, n); });
    chips->pack_start(*chip, Gtk::PACK_SHRINK);
    chips_.push_back(chip);
  }
  strip->add(*chips);
  panel->pack_start(*strip, Gtk::PACK_SHRINK);
  // Watched only while the panel is open, so this permission matters to a rebuild only then.
  if (ref_.watch(hasOrgPermissionProvider("gps.events.read")))
    panel->pack_start(*Gtk::make_managed<RouteMovementCard>(container_, params(vehicleId)), Gtk::PACK_SHRINK);
  card->pack_start(*panelScroller, Gtk::PACK_SHRINK);
  // One past the last index, so showCursor() finds a difference and marks a chip, and its bounds
  // test skips removing an earlier mark.
  shownIndex_ = n;  // no chip marked yet
}

// What a tick changes: the pin, the slider, the two chips, the strip's current chip.
void RoutePlaybackScreen::showCursor() {
  const std::size_t n = points_.size();
  if (pin_) {
    std::vector<fw::map::MapMarker> markers;
    // Without points there is no position, and the empty list takes the old pin off the map.
    if (const auto at = playback::cursor(latLngsOf(points_), progress_)) {
      VehicleMapPin pin(static_cast<VehicleType>(pinType_), pinLabel_, false, true, false);
      fw::map::MapMarker marker = pin.marker("pb-pin", *at, pinImages_);
      marker.size = VehicleMapPin::kBoxSize;
      markers.push_back(std::move(marker));
    }
    pin_->setMarkers(std::move(markers));
  }
  // Comes after the pin step, so an empty route still clears the pin, and before points_ is
  // indexed.
  if (n == 0) return;
  const std::size_t index = playback::currentIndex(n, progress_);
  const HistoryPosition& point = points_[index];
  if (timeChip_)
    timeChip_->set_text(point.fixTime.empty() ? "—" : formatOrgIsolated(point.fixTime, zone_, language_));
  // Rounds halves away from zero: 42.5 reads as 43.
  if (speedChip_) speedChip_->set_text(isolateLeftToRight(std::to_string(std::lround(point.speedKmh)) + " km/h"));
  // When the slider itself caused the change, its value already equals progress_ and nothing is
  // written back.
  if (slider_ && std::abs(slider_->get_value() - progress_) > 1e-12) {
    sliding_ = true;
    slider_->set_value(progress_);
    sliding_ = false;
  }
  if (play_) play_->set_label(tr(playing_ ? "pbPause" : "pbPlay", language_));
  // A route with a single point has both buttons off, as index 0 is the first and the last.
  if (previous_) previous_->set_sensitive(index != 0);
  if (next_) next_->set_sensitive(index + 1 != n);
  if (coords_)
    coords_->set_text(isolateLeftToRight(wire::fixedDecimals(point.latitude, 6) + ", " +
                                         wire::fixedDecimals(point.longitude, 6)));
  if (address_) {
    address_->set_text(point.address.value_or(""));
    address_->set_visible(point.address && !point.address->empty());
  }
  // The mark moves only when the cursor reaches another point; several ticks may fall on the same
  // one. The old image is removed through the C function because set_image() takes a reference and
  // cannot be given null.
  if (index != shownIndex_ && index < chips_.size()) {
    if (shownIndex_ < chips_.size()) gtk_button_set_image(chips_[shownIndex_]->gobj(), nullptr);
    auto* mark = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mapPin);
    mark->show();
    chips_[index]->set_image(*mark);
    shownIndex_ = index;
  }
}

// Stores the point as progress, so the slider and later ticks go on from it. progress_ must be set
// first, because setPlaying() draws the cursor.
void RoutePlaybackScreen::selectPoint(std::size_t index, std::size_t count) {
  progress_ = playback::progressOf(index, count);
  setPlaying(false);
}

// The old subscription is dropped first, so starting twice leaves one tick pending. playing_ is
// set before showCursor(), which picks the button's label from it.
void RoutePlaybackScreen::setPlaying(bool play) {
  tick_ = fw::Subscription();
  if (play) tick_ = container_.read(liveTrackingTimersProvider)(kTick, [this] { onTick(); });
  playing_ = play;
  showCursor();
}

// Moves the cursor one step and arms the next tick itself. At speed 4 a cursor at 0.30 goes to
// 0.34.
void RoutePlaybackScreen::onTick() {
  const playback::Tick next = playback::tick(progress_, speed_);
  progress_ = next.progress;
  // The new progress is already stored, so the final position is drawn as playback stops, and no
  // further tick is armed.
  if (next.stop) {
    setPlaying(false);
    return;
  }
  tick_ = container_.read(liveTrackingTimersProvider)(kTick, [this] { onTick(); });
  showCursor();
}

// A running tick is not restarted: onTick() reads speed_ when it fires. The rebuild is for the
// chips.
void RoutePlaybackScreen::setSpeed(int speed) {
  speed_ = speed;
  ref_.rebuild();
}

// progress_ and playing_ are kept, so the new vehicle's route opens at the same fraction as the
// old one.
void RoutePlaybackScreen::selectVehicle(const std::string& vehicleId) {
  if (selectedId_ == vehicleId) return;
  selectedId_ = vehicleId;
  ref_.rebuild();
}

// Returns to the start and pauses before the rebuild, so no tick advances the cursor over the new
// range.
void RoutePlaybackScreen::applyRange(std::chrono::year_month_day start, std::chrono::year_month_day end) {
  startDate_ = start;
  endDate_ = end;
  progress_ = 0;
  setPlaying(false);
  ref_.rebuild();
}

void RoutePlaybackScreen::fitTrail() {
  if (!map_ || points_.empty()) return;
  const std::vector<fw::map::LatLng> line = latLngsOf(points_);
  try {
    // A single point has no extent to fit, so it gets a fixed zoom.
    if (line.size() == 1) {
      map_->moveTo(line.front(), 14);
    } else if (auto bounds = fw::map::LatLngBounds::around(line)) {
      map_->fitBounds(*bounds, fw::map::FitOptions{playback::fitPad(get_allocated_height()), 0, 16});
    }
  } catch (...) {
    // A camera that cannot fit keeps where it is.
    logUnlessCancelled("route playback: ", "the camera could not fit the route", std::current_exception());
  }
}

// Fits by itself once for a vehicle and start day, so later rebuilds do not pull the camera away
// from where the user moved it. The key is stored before the idle callback runs, so a rebuild in
// between queues no second fit. If the map is not ready nothing is stored, and a later build can
// try again.
void RoutePlaybackScreen::scheduleFit(const std::string& vehicleId) {
  const std::string key = playback::fitKey(vehicleId, from());
  if (!mapReady_ || lastFittedKey_ == key) return;
  lastFittedKey_ = key;
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (alive) fitTrail();
  });
}

// Static, with the token as a parameter, so the token lives in the coroutine's own frame and can
// be asked after the screen is gone.
fw::Task<void> RoutePlaybackScreen::chooseRange(RoutePlaybackScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  const auto today = todayIn(self->container_, self->tz_);
  const Glib::Date last = glibDate(today);
  Glib::Date first = last;
  // The picker offers today and the 365 days before it.
  first.subtract_days(365);
  fw::ui::DateRangeTexts texts = dayPickerTexts(language);
  texts.startLabel = tr("pbRangeFrom", language);
  texts.endLabel = tr("pbRangeTo", language);
  texts.confirm = tr("pbRangeApply", language);
  texts.cancel = tr("pbRangeCancel", language);
  fw::Task<std::optional<fw::ui::DaySpan>> picking =
      pickDaySpan(*self, self->container_, "playback-range-picker", tr("pbChooseRange", language), texts, first, last,
                  fw::ui::DaySpan{glibDate(self->startDate_), glibDate(self->endDate_)});
  const std::optional<fw::ui::DaySpan> span = co_await std::move(picking);
  // The token is tested before self is touched again. Without a chosen span the range stays as it
  // was.
  if (!alive || !span) co_return;
  self->applyRange(dayOf(span->start), dayOf(span->end));
}

}  // namespace app
