/*
 * Follows one vehicle by building a column from watched providers and asking for its position
 * again on a one-shot timer. on_map() starts the timer, tick() starts the next one, moves the
 * history window and refreshes the location, and on_unmap() drops it. build() writes all that the
 * column would show into one text and returns early when the same text is already on show;
 * otherwise it makes a new column and place() swaps it in. The last trail, the switch and the
 * logged failures are kept in the screen, so they outlive each column.
 */
#include "features/live_tracking/live_vehicle_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/release_child.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/stale_bar.h"
#include "components/theme/ops_dark.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/location_providers.h"
#include "data/tracking/tracking_error_code.h"
#include "data/tracking/trip_providers.h"
#include "features/live_tracking/live_tracking_timers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr int kMaxWidth = 720;

template <class W>
W* named(W* widget, const std::string& name) {
  widget->set_name(name);
  return widget;
}

Gtk::Label* lineOf(const std::string& name, const std::string& text, bool grey = false) {
  auto* label = named(Gtk::make_managed<Gtk::Label>(text), name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (grey) label->get_style_context()->add_class("dim-label");
  return label;
}

// The 10 by 10 status dot, in its fixed colour.
Gtk::DrawingArea* statusDot(unsigned argb) {
  auto* dot = named(Gtk::make_managed<Gtk::DrawingArea>(), "live-vehicle-dot");
  dot->set_size_request(10, 10);
  dot->set_valign(Gtk::ALIGN_CENTER);
  // The colour is captured by value because the handler runs long after this function has
  // returned.
  dot->signal_draw().connect(
      [argb](const Cairo::RefPtr<Cairo::Context>& cr) {
        // The bytes are alpha, red, green, blue from the top: 0xFF00B8A9 gives alpha 1, red 0,
        // green 184/255 (about 0.72) and blue 169/255 (about 0.66).
        cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                            ((argb >> 24) & 0xFF) / 255.0);
        cr->arc(5, 5, 5, 0, 2 * M_PI);
        cr->fill();
        return true;
      },
      false);
  return dot;
}

// Logs each failure once: build() runs again at every tick, and a standing failure would otherwise
// fill the log. The caller passes a separate `logged` for each source, so a location failure does
// not hide one of the vehicles. A new exception object is logged again.
void logFailure(std::string_view what, const std::exception_ptr& failure, std::exception_ptr& logged) {
  if (!failure || failure == logged) return;
  logged = failure;
  logUnlessCancelled("live vehicle: ", what, failure);
}

}  // namespace

// histFrom_ is set here and never moves, while tick() moves histTo_: a screen opened on Tuesday at
// 10:00 starts its window on Monday at 10:00 and still does an hour later. Both must be set before
// the first rebuild, because build() makes the history key from them. ref_ is declared last, so it
// is destroyed before the fields its callback reads.
LiveVehicleScreen::LiveVehicleScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      histFrom_(isoDaysAgo(1, container.read(instantClockProvider))),
      histTo_(isoNow(container.read(instantClockProvider))),
      ref_(container, [this] { build(); }) {
  set_name("live-vehicle-screen");
  opsDark(*this);
  // Only the tooltip and the first title use this reading; build() sets the title again in the
  // watched language.
  const std::string language = container.read(localeProvider);
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", language);
  bar_ = &opsAppBar("live-vehicle-bar", tr("mapTitle", language), parts);
  bar_->showBack(offersBackStep(container_, router_));
  bar_->signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(*bar_, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void LiveVehicleScreen::on_map() {
  Gtk::Box::on_map();
  arm();
}

// Hidden, nothing reads the position: no timer until shown again.
void LiveVehicleScreen::on_unmap() {
  tick_ = fw::Subscription();
  Gtk::Box::on_unmap();
}

// The subscription must be kept, as the timer lives with it. Storing the new one replaces the old,
// so at most one shot is waiting.
void LiveVehicleScreen::arm() {
  tick_ = container_.read(liveTrackingTimersProvider)(kRefresh, [this] { tick(); });
}

// A timer fires once, so the next is armed at each tick. The window's end moves before the
// rebuild, because build() reads it for the history key.
void LiveVehicleScreen::tick() {
  arm();
  histTo_ = isoNow(container_.read(instantClockProvider));
  // The moved end makes a new history key whose answer may still be on its way; build() shows
  // trail_ until it comes.
  ref_.rebuild();
  // Asked again with the last position kept on show until the answer comes.
  container_.refresh(locationProvider(id_));
}

void LiveVehicleScreen::place(Gtk::Widget* content) {
  fw::ui::releaseChildren(slot_);  // removed only, gtkmm would keep each old column alive
  // Both describe the column just removed. They stay cleared under an error, loading or not-found
  // page, so the next full column is built and not skipped.
  map_ = nullptr;
  shown_.clear();
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
}

void LiveVehicleScreen::build() {
  // The location and the history are watched before the early returns below, so they are already
  // asked for while the vehicles load.
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto location = ref_.watch(locationProvider(id_));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  const auto history = ref_.watch(historyProvider(HistoryParams{id_, histFrom_, histTo_, kHistoryLimit}));

  const auto list = vehicles.valueOrNull();
  // Points into the list, so `list` has to stay in scope for as long as `vehicle` is used.
  const ApiVehicle* vehicle = nullptr;
  if (list)
    for (const ApiVehicle& v : *list)
      if (v.id == id_) {
        vehicle = &v;
        break;
      }
  // Until the vehicle is found, the title carries its id instead of its name.
  bar_->setTitle(tr("mapTitle", language) + " · " + (vehicle ? vehicle->displayName() : id_));

  // The error page is only for a failure with no list held; after a failed reload the earlier list
  // goes on being used.
  if (vehicles.hasError() && !list) {
    logFailure("the vehicles could not be loaded", vehicles.exception(), loggedVehicles_);
    place(named(
        Gtk::make_managed<LiveError>(container_, [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); }),
        "live-vehicle-error"));
    return;
  }
  if (!list) {
    place(named(Gtk::make_managed<LiveLoading>(container_), "live-vehicle-loading"));
    return;
  }
  if (!vehicle) {
    place(named(Gtk::make_managed<LiveEmpty>(container_, "notFound"), "live-vehicle-not-found"));
    return;
  }

  // 1. The location, kept across a failed reload.
  const std::optional<VehicleLocation> fix = location.valueOrNull();
  const bool failed = location.hasError();
  const std::string code = failed ? trackingErrorCode(location.exception()) : std::string();
  if (failed) logFailure("the location could not be loaded", location.exception(), loggedLocation_);
  // Follows the fix's own stale mark alone; a failed refresh is told apart by `failed` and shown
  // as a notice.
  const bool live = fix && !fix->stale;
  // 2. The fix time.
  const std::string fixText =
      fix && !fix->fixTime.empty() ? formatOrgIsolated(fix->fixTime, zone, language) : tr("emptyLocation", language);
  // 3. The trail; while the next window loads, the one shown stays.
  std::vector<fw::map::LatLng> trail;
  // Three cases: a failure empties the trail, an answer replaces it, and loading shows the last
  // one. An answer of 200 points gives those at 0 to 29, and an empty answer clears the trail too.
  if (history.hasError()) {
    trail_.clear();
  } else if (const auto points = history.valueOrNull()) {
    for (std::size_t i = 0; i < points->size() && i < kTrailPoints; ++i)
      trail.push_back({(*points)[i].latitude, (*points)[i].longitude});
    trail_ = trail;
  } else {
    trail = trail_;
  }
  // What the column shows; the same again (a refresh that brought nothing new, or a fix
  // time moved within the minute shown) keeps the widgets, their scroll and the map's
  // tiles as they are.
  std::ostringstream shown;
  // The default of 6 significant digits would write both 36.75381 and 36.75384 as 36.7538, and a
  // small move would pass for no change.
  shown.precision(12);
  // Anything new that the column shows must be added here, or a change in it will not redraw. The
  // switch is left out because its widget already shows its own state.
  shown << language << '|' << zone << '|' << vehicle->displayName() << '|'
        << (vehicle->device ? vehicle->device->deviceIdentifier : "") << '|' << failed << '|' << code << '|'
        << canOpenRoute(ref_, "/map");
  if (fix)
    shown << '|' << fix->latitude << ',' << fix->longitude << ',' << fix->speedKmh << ',' << fixText << ','
          << fix->stale << ',' << fix->hasPosition();
  for (const auto& point : trail) shown << ';' << point.latitude << ',' << point.longitude;
  // map_ is set only while a full column is in place, so an error or loading page is never kept by
  // this test.
  if (map_ && shown.str() == shown_) return;
  // 4. The centre.
  VehicleMiniMap::Inputs inputs;
  // The centre is the fix, else the last trail point kept, else the default. A fix without a
  // position and a trail of 30 points centre the map on point 29. This must come before the trail
  // is moved into the inputs.
  if (fix && fix->hasPosition())
    inputs.center = {fix->latitude, fix->longitude};
  else if (!trail.empty())
    inputs.center = trail.back();
  else
    inputs.center = {kDefaultLatitude, kDefaultLongitude};

  auto* scroller = named(Gtk::make_managed<Gtk::ScrolledWindow>(), "live-vehicle-body");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kMaxWidth, 12);
  column->set_margin_top(12);
  column->set_margin_bottom(24);
  column->set_margin_start(16);
  column->set_margin_end(16);
  scroller->add(*column);

  // 5. The notices of a failed location.
  if (failed) {
    // A kept fix always gets the stale bar, whatever the code; the code picks the notice only when
    // there is no fix to show.
    if (fix)
      column->pack_start(*Gtk::make_managed<StaleBar>(container_, fixText), Gtk::PACK_SHRINK);
    else if (code == "not_mapped")
      column->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "notMapped"), "live-vehicle-not-mapped"),
                         Gtk::PACK_SHRINK);
    else if (code == "no_fix")
      column->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "emptyLocation"), "live-vehicle-no-fix"),
                         Gtk::PACK_SHRINK);
    else
      column->pack_start(
          *named(Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(locationProvider(id_)); }),
                 "live-vehicle-location-error"),
          Gtk::PACK_SHRINK);
  }

  // 6. The map card.
  inputs.zoom = kZoom;
  inputs.height = kMapHeight;
  // `trail` is empty of use from here on: the comparison text and the centre have already read it.
  inputs.trail = std::move(trail);
  if (fix && fix->hasPosition()) inputs.markers = {MiniMapMarker{fix->latitude, fix->longitude, live}};
  auto* mapCard = Gtk::make_managed<fw::ui::Card>();
  auto* map = Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs));
  mapCard->pack_start(*map, Gtk::PACK_SHRINK);
  column->pack_start(*mapCard, Gtk::PACK_SHRINK);

  // 7. The details card.
  auto* card = named(Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 8), "live-vehicle-details");
  auto* status = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  status->pack_start(*statusDot(live ? kLiveColour : kStaleColour), Gtk::PACK_SHRINK);
  // Without a fix, fixText is the "emptyLocation" text, so this line then reads as the prefix
  // followed by that text.
  auto* statusText =
      lineOf("live-vehicle-status", live ? tr("liveConnected", language) : tr("tsPrefix", language) + ": " + fixText);
  status->pack_start(*statusText, Gtk::PACK_EXPAND_WIDGET);
  // The switch keeps its own position; the refresh runs whatever it shows.
  auto* toggle = named(Gtk::make_managed<Gtk::Switch>(), "live-vehicle-switch");
  // Set before the handler is connected, so restoring the kept state does not call it.
  toggle->set_active(switchOn_);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  // Stored in the screen because the widget goes away with its column. The captured pointer is the
  // switch that sends the signal, so it exists whenever the handler runs.
  toggle->property_active().signal_changed().connect([this, toggle] { switchOn_ = toggle->get_active(); });
  status->pack_end(*toggle, Gtk::PACK_SHRINK);
  card->pack_start(*status, Gtk::PACK_SHRINK);

  // A dash stands for no fix at all; a fix at speed 0 still shows its number.
  const std::string speed = fix ? formatSpeed(fix->speedKmh, language) : "—";
  card->pack_start(*lineOf("live-vehicle-speed", tr("detSpeed", language) + " " + speed + " · " + fixText),
                   Gtk::PACK_SHRINK);
  const std::string engine = vehicle->device ? vehicle->device->deviceIdentifier : tr("notMapped", language);
  card->pack_start(
      *lineOf("live-vehicle-engine", vehicle->displayName() + " · " + tr("detEngine", language) + " " + engine),
      Gtk::PACK_SHRINK);
  card->pack_start(*lineOf("live-vehicle-trail-note", tr("liveTrail", language), true), Gtk::PACK_SHRINK);
  // The same test is part of the comparison text, so a change in it makes a new column with or
  // without the button.
  if (canOpenRoute(ref_, "/map")) {
    auto* button = named(Gtk::make_managed<Gtk::Button>(tr("liveMapBtn", language)), "live-vehicle-map-button");
    button->set_halign(Gtk::ALIGN_START);
    button->signal_clicked().connect([this] { router_.replace("/map"); });
    card->pack_start(*button, Gtk::PACK_SHRINK);
  }
  column->pack_start(*card, Gtk::PACK_SHRINK);

  // place() clears map_ and shown_, so they are set after it. Set earlier, they would be lost and
  // the next tick would rebuild a column that had not changed.
  place(scroller);
  map_ = map;
  shown_ = shown.str();
}

}  // namespace app
