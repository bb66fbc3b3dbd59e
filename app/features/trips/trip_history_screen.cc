/*
 * Shows one vehicle's track, trip summary and positions over a period that the constructor fixes.
 * build() checks the permission, then the vehicle list, and stops with a single view where one of
 * them gives nothing to show; otherwise it puts a new column into the slot through place() and
 * lets buildBody() fill it. The user's choices live in members: selectVehicle() and
 * togglePosition() change them and ask for a rebuild, which makes the content anew. The purpose
 * card is the exception: the screen owns it and carries it from one column to the next.
 */
#include "features/trips/trip_history_screen.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <http/http_exception.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/stale_bar.h"
#include "components/theme/ops_dark.h"
#include "components/trip_texts.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_label.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/trip_providers.h"
#include "data/wire/api_fetch.h"
#include "data/wire/decimal_text.h"
#include "data/wire/server_error_code.h"
#include "features/trips/trip_label_card.h"
#include "json/json_members.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr int kMaxWidth = 720;
constexpr const char* kNotMapped = "not_mapped";
constexpr const char* kSelectedRowCss = "* { background-color: rgba(247, 149, 39, 0.18); border-radius: 8px; }";

// The label is managed, so the container it is packed into owns it. The text is set as plain text
// and needs no escaping here.
Gtk::Label* labelOf(const std::string& name, const std::string& text, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (styleClass) label->get_style_context()->add_class(styleClass);
  return label;
}

// The markup replaces the plain text that labelOf() set. Escaping matters because a vehicle's
// label may contain "&" or "<".
Gtk::Label* boldOf(const std::string& name, const std::string& text) {
  auto* label = labelOf(name, text);
  label->set_markup("<b>" + Glib::Markup::escape_text(text) + "</b>");
  return label;
}

// Returns the widget with its own type, so it can be made, named and packed in one expression.
template <class W>
W* named(W* widget, const std::string& name) {
  widget->set_name(name);
  return widget;
}

Gtk::Widget* lockView(const std::string& language) {
  auto* locked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  locked->set_name("trips-locked");
  locked->set_valign(Gtk::ALIGN_CENTER);
  auto* lock = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock);
  lock->get_style_context()->add_class("dim-label");
  lock->get_style_context()->add_class("icon-large");
  locked->pack_start(*lock, Gtk::PACK_SHRINK);
  for (auto [name, key, style] : {std::tuple{"trips-no-permission", "tripsNoPermission", "title-medium"},
                                  std::tuple{"trips-no-permission-desc", "tripsNoPermissionDesc", "dim-label"}}) {
    auto* text = labelOf(name, tr(key, language), style);
    // Overrides the left alignment from labelOf(). The x alignment centres the text as a block,
    // the justification centres its wrapped lines against each other; both are needed.
    text->set_xalign(0.5);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    locked->pack_start(*text, Gtk::PACK_SHRINK);
  }
  return locked;
}

}  // namespace

// The period is read once, here. from_ and to_ are part of the history and trips keys, so taking
// them from the clock on each rebuild would make new keys and start new loads each time.
TripHistoryScreen::TripHistoryScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      from_(isoDaysAgo(1, container.read(instantClockProvider))),
      to_(isoNow(container.read(instantClockProvider))),
      ref_(container, [this] { build(); }) {
  set_name("trips-screen");
  opsDark(*this);
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", container.read(localeProvider));
  fw::ui::AppBar& bar = opsAppBar("trips-bar", tr("tripsTitle", container.read(localeProvider)), parts);
  bar.showBack(offersBackStep(container_, router_));
  bar.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build comes last, when the slot that place() fills is already part of the screen.
  ref_.rebuild();
}

// Defined in this file because the unique_ptr needs the complete TripLabelCard to delete it, and
// the header only declares that class.
TripHistoryScreen::~TripHistoryScreen() {
  // The purpose card is ours, not the column's: out of it before the column goes.
  if (labelCard_ && labelCard_->get_parent()) labelCard_->get_parent()->remove(*labelCard_);
}

// Swaps the content of the slot. The purpose card is taken out first, so it outlives the old
// column and can be packed into the next one. The three pointers refer to widgets of the old
// content and are cleared with it; build() and buildBody() set them again after this call.
void TripHistoryScreen::place(Gtk::Widget* content) {
  if (labelCard_ && labelCard_->get_parent()) labelCard_->get_parent()->remove(*labelCard_);
  for (Gtk::Widget* child : slot_.get_children()) slot_.remove(*child);
  scroller_ = nullptr;
  column_ = nullptr;
  map_ = nullptr;
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
}

// A position belongs to the track of one vehicle, so changing the vehicle drops the selected
// position. Choosing the same vehicle again changes nothing and keeps it.
void TripHistoryScreen::selectVehicle(const std::string& vehicleId) {
  if (selectedVehicleId_ == vehicleId) return;
  selectedVehicleId_ = vehicleId;
  selectedPosition_.reset();
  ref_.rebuild();
}

// Positions are told apart by their fix time alone: pressing the selected row clears the
// selection, pressing another replaces it. The argument refers to the copy held by the row's click
// handler, and a rebuild removes that row, so do not read it after the rebuild call.
void TripHistoryScreen::togglePosition(const HistoryPosition& position) {
  if (selectedPosition_ && selectedPosition_->fixTime == position.fixTime)
    selectedPosition_.reset();
  else
    selectedPosition_ = position;
  ref_.rebuild();
}

void TripHistoryScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // Checked before the vehicles, history and trips are watched, so without the permission this
  // build asks for none of them.
  if (!ref_.watch(hasOrgPermissionProvider("gps.history.read"))) {
    // With no vehicle on show the purpose card is dropped, not just detached; buildBody() makes a
    // new one when a vehicle is shown again.
    labelCard_.reset();
    place(lockView(language));
    return;
  }
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto list = vehicles.valueOrNull();
  // An error wins even when an earlier list is still held: the error view then replaces the whole
  // column.
  if (!list || vehicles.hasError()) {
    labelCard_.reset();
    if (vehicles.hasError()) {
      logShownFailure("the vehicles could not be loaded", vehicles.exception(), loggedVehicles_);
      place(named(
          Gtk::make_managed<LiveError>(container_, [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); }),
          "trips-vehicles-error"));
    } else {
      place(named(Gtk::make_managed<LiveLoading>(container_), "trips-vehicles-loading"));
    }
    return;
  }
  if (list->empty()) {
    labelCard_.reset();
    place(named(Gtk::make_managed<LiveEmpty>(container_, "emptyVehicles"), "trips-vehicles-empty"));
    return;
  }
  // The first vehicle is shown until one is chosen, and also when the chosen one is no longer in
  // the list. In that case selectedVehicleId_ is kept, so the choice takes effect again if the
  // vehicle comes back. The pointer leads into list and is good only within this call.
  const ApiVehicle* shown = &list->front();
  for (const ApiVehicle& v : *list)
    if (selectedVehicleId_ && v.id == *selectedVehicleId_) shown = &v;

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("trips-body");
  // Scrolls up and down only; the width is left to the centred column.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kMaxWidth, 12);
  column->set_margin_top(12);
  column->set_margin_bottom(24);
  column->set_margin_start(16);
  column->set_margin_end(16);
  scroller->add(*column);
  place(scroller);
  // Set after place(), which clears both, and before buildBody(), which packs into column_.
  scroller_ = scroller;
  column_ = column;

  // The vehicle drop-down.
  auto* dropdown = Gtk::make_managed<fw::ui::Dropdown>("trips-vehicle", "");
  filling_ = true;
  for (const ApiVehicle& v : *list) dropdown->addOption(v.id, truckLabel(v.name, v.plate, v.id));
  dropdown->setSelected(shown->id);
  filling_ = false;
  // Connected after the options and the selection are set, so filling the drop-down cannot reach
  // selectVehicle() and ask for a rebuild in the middle of this one.
  dropdown->signalChanged().connect([this, dropdown] {
    if (filling_) return;
    const std::string chosen = dropdown->selected();
    if (!chosen.empty()) selectVehicle(chosen);
  });
  column->pack_start(*dropdown, Gtk::PACK_SHRINK);

  buildBody(shown->id, truckLabel(shown->name, shown->plate, shown->id), zone, language);
  // place() showed the column while it was still empty, so what was packed since then has to be
  // shown here.
  scroller->show_all();
}

// Appends to column_ from the top down, so the order of the blocks is the order on the screen.
// Needs column_ to be set and the purpose card to be out of its former column, both of which
// build() sees to.
void TripHistoryScreen::buildBody(const std::string& vehicleId, const std::string& label, const std::string& zone,
                                  const std::string& language) {
  const HistoryParams historyKey{vehicleId, from_, to_, kHistoryLimit};
  const TripsParams tripsKey{vehicleId, from_, to_};
  const auto history = ref_.watch(historyProvider(historyKey));
  const auto trips = ref_.watch(tripsProvider(tripsKey));
  const std::vector<HistoryPosition> positions = history.valueOrNull().value_or(std::vector<HistoryPosition>());
  // Tells "nothing loaded yet" from "loaded, but no positions", since the list above is empty in
  // both cases.
  const bool held = history.hasValue();

  // The stale bar, with the last held fix.
  if (history.hasError() && held) {
    // Held positions may be an empty list, which has no last fix to name.
    const std::string last = positions.empty() ? "" : formatOrgIsolated(positions.back().fixTime, zone, language);
    column_->pack_start(*Gtk::make_managed<StaleBar>(container_, last), Gtk::PACK_SHRINK);
  }

  // The map.
  std::optional<HistoryPosition> selected;
  // Finds the selection again in the current positions by its fix time. If it is not among them,
  // selected stays empty and the map shows the whole track, while selectedPosition_ is kept for a
  // later load. If several share the time, the last one centres the map.
  if (selectedPosition_)
    for (const HistoryPosition& p : positions)
      if (p.fixTime == selectedPosition_->fixTime) selected = p;
  VehicleMiniMap::Inputs inputs;
  inputs.height = kMapHeight;
  for (const HistoryPosition& p : positions) inputs.trail.push_back({p.latitude, p.longitude});
  // Three views of the map: close on the selected position with a marker there alone, the wide
  // default area when there are no positions, or the whole track between its two ends. The trail
  // is drawn in the first and the last case alike.
  if (selected) {
    inputs.center = {selected->latitude, selected->longitude};
    inputs.zoom = 14;
    inputs.markers = {MiniMapMarker{selected->latitude, selected->longitude, true}};
  } else if (positions.empty()) {
    inputs.center = {kDefaultLatitude, kDefaultLongitude};
    inputs.zoom = 6;
  } else {
    // The middle by index, not by distance: 200 positions centre on index 100. The list is not
    // empty in this branch, so front() and back() are valid too.
    const HistoryPosition& middle = positions[positions.size() / 2];
    inputs.center = {middle.latitude, middle.longitude};
    inputs.zoom = 10;
    const HistoryPosition& first = positions.front();
    const HistoryPosition& last = positions.back();
    if (positions.size() == 1)
      inputs.markers = {MiniMapMarker{last.latitude, last.longitude, true}};
    else
      inputs.markers = {MiniMapMarker{first.latitude, first.longitude, false},
                        MiniMapMarker{last.latitude, last.longitude, true}};
  }
  auto* mapCard = Gtk::make_managed<fw::ui::Card>();
  auto* map = Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs));
  map->set_name("trail-" + vehicleId + "-" + (selected ? selected->fixTime : std::string("all")));
  mapCard->pack_start(*map, Gtk::PACK_SHRINK);
  column_->pack_start(*mapCard, Gtk::PACK_SHRINK);
  // The card owns the map; this pointer holds until the next place() clears it.
  map_ = map;

  // The trip summary.
  trips.when(
      [&](const TripSummary& summary) {
        if (summary.count == 0) {
          column_->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "emptyTrips"), "trips-summary-empty"),
                              Gtk::PACK_SHRINK);
          return;
        }
        auto* card = named(Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 4), "trips-summary");
        card->pack_start(*boldOf("trips-summary-title", label), Gtk::PACK_SHRINK);
        // The duration is rounded to whole minutes, halves away from zero: 42.5 becomes 43.
        card->pack_start(
            *labelOf("trips-summary-totals", formatNumber(summary.count, language) + " · " +
                                                 formatQuantity(summary.distanceKm, "km", language, 1) + " · " +
                                                 formatDuration(std::llround(summary.durationMin), language)),
            Gtk::PACK_SHRINK);
        // Stays empty when the summary has no start, whatever its end; with a start alone, the
        // text ends after the arrow.
        std::string period;
        if (!summary.from.empty())
          period = isolateLeftToRight(formatOrg(summary.from, zone, language) + " → " +
                                      (summary.to.empty() ? "" : formatOrg(summary.to, zone, language)));
        card->pack_start(*labelOf("trips-summary-period", period, "dim-label"), Gtk::PACK_SHRINK);
        column_->pack_start(*card, Gtk::PACK_SHRINK);
      },
      [&] {
        column_->pack_start(*named(Gtk::make_managed<LiveLoading>(container_), "trips-summary-loading"),
                            Gtk::PACK_SHRINK);
      },
      [&](const std::exception_ptr& failure, const std::string&) {
        logShownFailure("the trip summary could not be loaded", failure, loggedTrips_);
        // This code is shown as an empty view without a retry; other failures get the error view
        // with one. Both are passed to the log call above.
        if (serverErrorCode(failure) == kNotMapped) {
          column_->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "notMapped"), "trips-summary-empty"),
                              Gtk::PACK_SHRINK);
          return;
        }
        // The retry keeps its own copy of the key, as tripsKey is gone once this method returns,
        // long before a click.
        column_->pack_start(
            *named(Gtk::make_managed<LiveError>(container_,
                                                [this, tripsKey] { container_.invalidate(tripsProvider(tripsKey)); }),
                   "trips-summary-error"),
            Gtk::PACK_SHRINK);
      });

  // The trip purpose card, one per vehicle.
  const std::string cardName = "trip-label-" + vehicleId;
  // The name doubles as the record of the card's vehicle: for vehicle "7" it is "trip-label-7".
  // While it matches, the same card is used again, so what it holds survives a rebuild, such as
  // one from selecting a position. Another vehicle gets a new card, and the assignment deletes the
  // old one.
  if (!labelCard_ || labelCard_->get_name() != cardName) {
    labelCard_ = std::make_unique<TripLabelCard>(container_, vehicleId);
    labelCard_->set_name(cardName);
  }
  column_->pack_start(*labelCard_, Gtk::PACK_SHRINK);

  // The positions.
  if (history.hasError()) {
    logShownFailure("the position history could not be loaded", history.exception(), loggedHistory_);
    if (held) return;
    if (serverErrorCode(history.exception()) == kNotMapped) {
      column_->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "notMapped"), "trips-positions-empty"),
                          Gtk::PACK_SHRINK);
      return;
    }
    column_->pack_start(
        *named(Gtk::make_managed<LiveError>(container_,
                                            [this, historyKey] { container_.invalidate(historyProvider(historyKey)); }),
               "trips-positions-error"),
        Gtk::PACK_SHRINK);
    return;
  }
  // Neither an error nor a value at this point means that the first load is still running.
  if (!held) {
    column_->pack_start(*named(Gtk::make_managed<LiveLoading>(container_), "trips-positions-loading"),
                        Gtk::PACK_SHRINK);
    return;
  }
  if (positions.empty()) {
    column_->pack_start(*named(Gtk::make_managed<LiveEmpty>(container_, "emptyHistory"), "trips-positions-empty"),
                        Gtk::PACK_SHRINK);
    return;
  }
  // The rows stop at kPositionRows while the trail above takes in each position: of 200 positions,
  // 0 to 29 get a row.
  for (std::size_t i = 0; i < positions.size() && i < kPositionRows; ++i) {
    const HistoryPosition& p = positions[i];
    const std::string name = "trips-position-" + std::to_string(i);
    // Compares with selected, not selectedPosition_, so a row is marked only when the map is
    // centred on a position of that time.
    const bool isSelected = selected && selected->fixTime == p.fixTime;
    auto* row = named(Gtk::make_managed<Gtk::Button>(), name);
    row->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    content->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck), Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*labelOf(name + "-title", orgTimeOrDash(p.fixTime, zone, language)), Gtk::PACK_SHRINK);
    texts->pack_start(
        *labelOf(name + "-subtitle",
                 isolateLeftToRight(wire::fixedDecimals(p.latitude, 4) + ", " + wire::fixedDecimals(p.longitude, 4)) +
                     " · " + formatSpeed(p.speedKmh, language),
                 "dim-label"),
        Gtk::PACK_SHRINK);
    content->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    if (isSelected) {
      applyFixedStyle(*row, kSelectedRowCss);
      content->pack_end(*named(Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mapPin), name + "-selected"),
                        Gtk::PACK_SHRINK);
    }
    row->add(*content);
    // The handler copies the position, because the list it comes from is local to this method and
    // gone by the time of a click.
    row->signal_clicked().connect([this, p] { togglePosition(p); });
    column_->pack_start(*row, Gtk::PACK_SHRINK);
  }
}

}  // namespace app
