// The live map's panels: the selected truck's card, the truck list and the point of
// interest sheet.
#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/btp_chip.h"
#include "components/call_button.h"
#include "components/fixed_style.h"
#include "components/map_address_line.h"
#include "components/modal_closed.h"
#include "components/mono_coords.h"
#include "components/open_in_google_maps_button.h"
#include "components/show_ops_sheet.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_driver_contact.h"
#include "data/orgs/org_providers.h"
#include "data/places/address_params.h"
#include "data/sync/store_providers.h"
#include "data/tracking/location_providers.h"
#include "features/live_map/live_map_screen.h"
#include "features/live_map/live_map_widgets.h"
#include "features/live_map/status_pill.h"
#include "features/live_map/truck_row.h"
#include "navigation/router/route_opening.h"

#include <sstream>

namespace app {

namespace {

constexpr char kCardCss[] =
    "box { background-color: #0B1730; border-radius: 16px; padding: 12px; } label { color: white; }";

// Waits for the sheet to close and drops its result, which gives fw::spawn a task without a value.
// The closing task is taken by value so that it lives in the coroutine for as long as the wait
// lasts.
fw::Task<void> poiSheetClosed(fw::Task<std::any> closing) {
  std::any closed = co_await closing;
  (void)closed;
}

}  // namespace

// The label is managed, so the container it's packed into owns it and callers must not delete it.
// Wrapping lets a long name or address run over several lines instead of forcing the panel wider.
Gtk::Label* liveMapLabel(const std::string& name, const Glib::ustring& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

// Hands the label every text the countdown can show, from 1 to 8 seconds, in advance. The range
// follows RefreshCycle::kSeconds, so a longer cycle is covered without a change here. No current
// text is set: the label goes into `countdowns_` for that.
fw::ui::SteadyLabel* countdownLabel(const std::string& name, const std::string& language) {
  auto* label = Gtk::make_managed<fw::ui::SteadyLabel>();
  label->set_name(name);
  std::vector<Glib::ustring> texts;
  for (int second = 1; second <= RefreshCycle::kSeconds; ++second) texts.emplace_back(countdownText(second, language));
  label->expect(std::move(texts));
  return label;
}

Gtk::Widget* sourceLegend(const std::string& language, bool phones) {
  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  legend->set_name("live-map-legend");
  legend->set_halign(Gtk::ALIGN_START);
  applyFixedStyle(*legend, "box { background-color: rgba(255,255,255,0.9); border-radius: 8px; padding: 6px 8px; }");
  // Builds one line of the legend: a dot in the source's colour, then its text. The text widget's
  // name is the line's name with "-text" added, so "legend-truck" holds "legend-truck-text".
  const auto row = [&](const std::string& name, const char* colour, const std::string& key) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    line->set_name(name);
    auto* dot = Gtk::make_managed<Gtk::Label>("●");
    applyFixedStyle(*dot, std::string("label { color: ") + colour + "; font-size: 14px; }");
    auto* text = liveMapLabel(name + "-text", tr(key, language));
    applyFixedStyle(*text, "label { color: #0B1730; font-size: 11px; font-weight: bold; }");
    line->pack_start(*dot, Gtk::PACK_SHRINK);
    line->pack_start(*text, Gtk::PACK_SHRINK);
    legend->pack_start(*line, Gtk::PACK_SHRINK);
  };
  row("legend-truck", "#0B1730", "trackTruckSource");
  // The phone line is added only on request, so that the legend doesn't explain a marker the map
  // isn't showing.
  if (phones) row("legend-phone", "#F79527", "trackPhoneSource");
  return legend;
}

// The two counts cover only located trucks, so together they equal `located.size()`; a shown truck
// without a position is in neither chip.
void packCountChips(Gtk::Box& box, const std::string& language, const LiveMapView& view) {
  auto* fresh = Gtk::make_managed<BtpChip>(tr("liveConnected", language), view.freshCount);
  fresh->set_name("live-map-fresh");
  auto* stale = Gtk::make_managed<BtpChip>(tr("staleTag", language), view.staleCount);
  stale->set_name("live-map-stale");
  box.pack_start(*fresh, Gtk::PACK_SHRINK);
  box.pack_start(*stale, Gtk::PACK_SHRINK);
}

// Finds whom to name and call for a truck. Without the "drivers.read" permission the drivers
// aren't requested at all, and while they have no value an empty list takes their place, so the
// contact then rests on the vehicle and the signed-in user alone. Both cardKey and buildCard use
// it, which keeps the key in step with what the card shows.
TruckDriverContact LiveMapScreen::driverContact(const ApiVehicle& vehicle) {
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto drivers = ref_.watch(hasOrgPermissionProvider("drivers.read"))
                           ? ref_.watch(driversProvider(orgId)).valueOrNull().value_or(std::vector<Driver>{})
                           : std::vector<Driver>{};
  return truckDriverContact(vehicle, rosterByVehicle(drivers), drivers, ref_.watch(signedInUserIdProvider));
}

// Joins what decides the card's look into one text, so two builds with equal keys can share a
// card. Whatever buildCard starts to show or to depend on has to be added here as well, or a kept
// card would go on showing the old value.
std::string LiveMapScreen::cardKey(const std::string& language, const std::string& zone, bool anyVehicle) {
  std::ostringstream key;
  // The stream's default of six significant digits would write 36.866712 as 36.8667 and hide a
  // small move of the truck; twelve digits keep it.
  key.precision(12);
  // The height is part of the key because buildCard derives the card's greatest height from it, so
  // a resized window gives a new key even when no truck has changed.
  key << language << '|' << anyVehicle << '|' << view_.located.empty() << '|' << get_allocated_height();
  // With no truck selected the card is absent or an empty state, and the values above already tell
  // these apart.
  if (!view_.selected) return key.str();
  const LocatedTruck& entry = *view_.selected;
  const TruckDriverContact contact = driverContact(entry.vehicle);
  key << '|' << entry.vehicle.id << '|' << entry.vehicle.displayName() << '|' << contact.name << '|' << contact.phone
      << '|' << (entry.location.fixTime.empty() ? "" : formatOrgIsolated(entry.location.fixTime, zone, language)) << '|'
      << entry.location.stale << entry.location.overspeedAlarm() << '|' << entry.location.latitude << ','
      << entry.location.longitude << '|' << canOpenRoute(ref_, recordRoute("/vehicles/", entry.vehicle.id));
  for (const TelemetryItem& item : telemetryItems(entry.location, language)) key << '|' << item.label << item.value;
  return key.str();
}

// Has three outcomes: null when trucks are on the map but none is selected, the selected truck's
// card, or a card that says why the map is empty. Callers must be ready for the null. The returned
// widget is managed and belongs to the container it's added to.
Gtk::Widget* LiveMapScreen::buildCard(const std::string& language, const std::string& zone, bool anyVehicle) {
  if (!view_.selected && !view_.located.empty()) return nullptr;
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("live-map-card");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The card is as tall as its content until it reaches the greatest height set below, and scrolls
  // from there on.
  scroller->set_propagate_natural_height(true);
  // Before its first layout a widget reports a height of 1 or less, which would squeeze the card
  // to nothing; 900 serves until a real height is known.
  const int height = get_allocated_height() > 1 ? get_allocated_height() : 900;
  scroller->set_max_content_height(static_cast<int>(height * kCardHeightShare));
  scroller->set_valign(Gtk::ALIGN_END);
  scroller->set_margin_start(12);
  scroller->set_margin_end(12);
  scroller->set_margin_bottom(12);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  applyFixedStyle(*box, kCardCss);
  scroller->add(*box);
  if (view_.selected) {
    const LocatedTruck& entry = *view_.selected;
    // The name with a way to close the card (a second tap on the pin or one on the map
    // closes it too, which no one guesses).
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* name = liveMapLabel("map-card-name", entry.vehicle.displayName());
    name->set_hexpand(true);
    top->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    auto* close = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("opsSheetClose", language));
    close->set_name("map-card-close");
    close->set_valign(Gtk::ALIGN_START);
    // The selection is cleared before the rebuild is requested, so the next build already finds no
    // selected truck.
    close->signal_clicked().connect([this] {
      selectedId_.reset();
      ref_.rebuild();
    });
    top->pack_start(*close, Gtk::PACK_SHRINK);
    box->pack_start(*top, Gtk::PACK_SHRINK);
    const TruckDriverContact contact = driverContact(entry.vehicle);
    if (!contact.name.empty()) box->pack_start(*liveMapLabel("map-card-driver", contact.name), Gtk::PACK_SHRINK);
    box->pack_start(*liveMapLabel("map-card-time", entry.location.fixTime.empty()
                                                       ? std::string("—")
                                                       : formatOrgIsolated(entry.location.fixTime, zone, language)),
                    Gtk::PACK_SHRINK);
    // Two states are enough here: `selected` is copied from `located`, which holds only vehicles
    // with a position, so noPosition can't occur.
    auto* status = Gtk::make_managed<StatusPill>(entry.location.stale ? TruckStatus::stale : TruckStatus::live,
                                                 language, entry.location.overspeedAlarm());
    status->set_name("map-card-status");
    box->pack_start(*status, Gtk::PACK_SHRINK);
    auto* items = Gtk::make_managed<Gtk::FlowBox>();
    items->set_selection_mode(Gtk::SELECTION_NONE);
    items->set_column_spacing(8);
    items->set_row_spacing(8);
    // Numbers the cells so that each label and value has its own widget name, from
    // "telemetry-label-0" on, in the order telemetryItems gives.
    int index = 0;
    for (const TelemetryItem& item : telemetryItems(entry.location, language)) {
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      cell->set_size_request(96, -1);
      cell->pack_start(*liveMapLabel("telemetry-label-" + std::to_string(index), item.label), Gtk::PACK_SHRINK);
      cell->pack_start(*liveMapLabel("telemetry-value-" + std::to_string(index), item.value), Gtk::PACK_SHRINK);
      items->add(*cell);
      ++index;
    }
    box->pack_start(*items, Gtk::PACK_SHRINK);
    box->pack_start(*Gtk::make_managed<MonoCoords>(entry.location.latitude, entry.location.longitude),
                    Gtk::PACK_SHRINK);
    box->pack_start(*Gtk::make_managed<MapAddressLine>(container_, entry.location.latitude, entry.location.longitude),
                    Gtk::PACK_SHRINK);
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // A contact may have a name and no phone; the driver's line is then shown without a call
    // button.
    if (!contact.phone.empty()) {
      auto* call = Gtk::make_managed<CallButton>(container_, contact.phone, true);
      call->set_name("map-card-call");
      actions->pack_start(*call, Gtk::PACK_SHRINK);
    }
    actions->pack_start(
        *Gtk::make_managed<OpenInGoogleMapsButton>(container_, entry.location.latitude, entry.location.longitude, true),
        Gtk::PACK_SHRINK);
    const std::string vehiclePage = recordRoute("/vehicles/", entry.vehicle.id);
    // The button needs both a route for this id and leave to open it. The second condition is part
    // of cardKey too, so a change in it alters the key.
    if (!vehiclePage.empty() && canOpenRoute(ref_, vehiclePage)) {
      auto* file = Gtk::make_managed<Gtk::Button>(tr("vfOpen", language));
      file->set_name("map-card-vehicle-file");
      // The path is copied into the handler, which runs long after this function's locals are
      // gone.
      file->signal_clicked().connect([this, vehiclePage] { router_.push(vehiclePage); });
      actions->pack_start(*file, Gtk::PACK_SHRINK);
    }
    box->pack_start(*actions, Gtk::PACK_SHRINK);
  } else if (!anyVehicle) {
    box->pack_start(*liveMapLabel("live-map-empty", tr("emptyVehicles", language)), Gtk::PACK_SHRINK);
  } else {
    box->pack_start(*liveMapLabel("live-map-empty", tr("mapNoTruckLive", language)), Gtk::PACK_SHRINK);
    auto* retry = Gtk::make_managed<Gtk::Button>(tr("offRetry", language));
    retry->set_name("live-map-retry");
    retry->set_relief(Gtk::RELIEF_NONE);
    // The organisation is read at the click and not captured, so a retry applies to the one in
    // effect then. Both providers are invalidated because a truck appears on the map only when its
    // vehicle and its location are both there.
    retry->signal_clicked().connect([this] {
      const auto orgId = container_.read(effectiveOrgIdProvider);
      container_.invalidate(vehiclesProvider(orgId));
      container_.invalidate(fleetLocationsProvider(orgId));
    });
    box->pack_start(*retry, Gtk::PACK_SHRINK);
  }
  return scroller;
}

// Keeps the scroller, header and rows between builds and replaces only what differs. The frame is
// made anew when the language, a count or the empty state changes; otherwise the rows alone are
// compared one by one. Going from 5 fresh and 1 stale to 4 and 2 makes a new frame, while a truck
// that just moves replaces its own row at most.
Gtk::Widget* LiveMapScreen::buildList(const std::string& language, const std::string& zone) {
  // The header's texts and the empty state decide whether the frame as it stands is right.
  const std::string key = language + "|" + std::to_string(view_.freshCount) + "|" + std::to_string(view_.staleCount) +
                          "|" + (view_.shown.empty() ? "0" : "1");
  if (list_ && key == listKey_) {
    // The header's countdown joins `countdowns_` in both branches, so a kept header goes on being
    // counted along with the other labels there.
    countdowns_.push_back(listCountdown_);
  } else {
    // The old rows sit in the old column. Forgetting them here makes the loop below create fresh
    // ones instead of reordering widgets that aren't children of the new column.
    rows_.clear();
    listKey_ = key;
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
    auto* countdown = countdownLabel("live-map-list-countdown", language);
    countdown->get_style_context()->add_class("dim-label");
    countdowns_.push_back(countdown);
    header->pack_start(*countdown, Gtk::PACK_SHRINK);
    packCountChips(*header, language, view_);
    column->pack_start(*header, Gtk::PACK_SHRINK);
    list_ = scroller;
    listColumn_ = column;
    listCountdown_ = countdown;
    if (view_.shown.empty()) {
      auto* empty = liveMapLabel("live-map-empty", tr("emptyVehicles", language));
      empty->set_xalign(0.5);
      column->pack_start(*empty, Gtk::PACK_SHRINK);
    }
  }
  // No rows can be left over at this point: the key contains the empty state, so a list that has
  // just become empty went through the branch above, which cleared them.
  if (view_.shown.empty()) return list_;
  // Rows are kept by truck while they show the same, made for what changed, and put in
  // the list's order below the header.
  std::map<std::string, KeptRow> next;
  // Child 0 of the column is the header, so the first truck goes to position 1.
  int position = 1;
  for (const ApiVehicle& vehicle : sortedForTruckList(view_.shown, locations_)) {
    const auto it = locations_.find(vehicle.id);
    const VehicleLocation* location = it == locations_.end() ? nullptr : &it->second;
    std::optional<std::string> time;
    if (location && !location->fixTime.empty()) time = formatOrgIsolated(location->fixTime, zone, language);
    // A type recorded in `types_` comes before the one worked out from the vehicle.
    const auto type = types_.find(vehicle.id);
    const bool located = location && location->hasPosition();
    // Holds what a row shows or depends on, and a kept row is reused only when this compares
    // equal. Coordinates are rounded first, so a move too small to change the rounded values
    // doesn't cost a new row. A truck without a position gets 0, 0, so that two such looks agree.
    TruckRowLook look{
        vehicle.displayName(),
        type != types_.end() ? type->second : vehicleType(vehicle),
        truckStatusOf(location),
        time,
        located,
        location ? location->speedKmh : 0,
        location && location->overspeedAlarm(),
        located ? std::pair{roundCoord(location->latitude), roundCoord(location->longitude)} : std::pair{0.0, 0.0}};
    TruckRow* row = nullptr;
    const auto kept = rows_.find(vehicle.id);
    // A fix time that moved on to the next minute changes that text alone.
    const auto sameButTime = [&](TruckRowLook shown) {
      if (!shown.time || !look.time) return false;
      shown.time = look.time;
      return shown == look && kept->second.row->showTime(*look.time);
    };
    // The end test has to come first, since both checks after it read through `kept`.
    if (kept != rows_.end() && (kept->second.look == look || sameButTime(kept->second.look))) {
      row = kept->second.row;
      // Taking the row out of `rows_` marks it as still in use: whatever remains there after the
      // loop is released.
      rows_.erase(kept);
    } else {
      // A kept row opens the truck where it is at the tap, not where it was when made.
      std::function<void()> onTap;
      // The id is copied because `vehicle` refers to a sorted list that ends with this function. A
      // truck without a position gets no handler, as there is nowhere on the map to go.
      if (located) onTap = [this, id = vehicle.id] { openOnMap(id); };
      row = Gtk::make_managed<TruckRow>(container_, vehicle,
                                        location ? std::optional<VehicleLocation>(*location) : std::nullopt,
                                        look.status, time, std::move(onTap));
      ++truckRowsMade_;
      listColumn_->pack_start(*row, Gtk::PACK_SHRINK);
      // GTK creates widgets hidden, and a row added to a column already on screen would stay
      // invisible without this.
      row->show_all();
    }
    // New rows are packed at the end and kept ones stand where they were before, so each is moved
    // to its place in turn.
    listColumn_->reorder_child(*row, position++);
    // Stores the new look for a kept row as well, so that the next build compares with the time
    // now shown.
    next.insert_or_assign(vehicle.id, KeptRow{std::move(look), row});
  }
  // If A is unchanged, B has left and C looks different, `rows_` still holds B and the old row of
  // C, and both go. This must run before the assignment below, which overwrites the last pointers
  // to them.
  for (auto& [id, gone] : rows_) fw::ui::releaseChild(*listColumn_, *gone.row);
  rows_ = std::move(next);
  return list_;
}

// Reads the providers once, at the tap, so the sheet is a snapshot: its distance doesn't follow
// trucks that move while it's open. The nearest vehicle is sought among all of the organisation's
// vehicles, whatever type the map is filtered to. If vehicles or locations have no value yet,
// empty ones are used and the sheet says there is no vehicle.
void LiveMapScreen::showPoiSheet(const Poi& point) {
  const std::string language = container_.read(localeProvider);
  const auto orgId = container_.read(effectiveOrgIdProvider);
  const auto vehicles = container_.read(vehiclesProvider(orgId)).valueOrNull().value_or(std::vector<ApiVehicle>{});
  const auto locations =
      container_.read(fleetLocationsProvider(orgId)).valueOrNull().value_or(std::map<std::string, VehicleLocation>{});
  const auto nearest = nearestVehicle({point.latitude, point.longitude}, vehicles, locations);
  const std::string coords = coordinatesText(point.latitude, point.longitude);

  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  sheet->set_name("poi-sheet");
  sheet->set_margin_start(16);
  sheet->set_margin_end(16);
  sheet->set_margin_bottom(16);
  // A point without a name is titled with its id, so the heading isn't blank.
  auto* title = liveMapLabel("poi-sheet-name", point.name.empty() ? point.id : point.name);
  title->get_style_context()->add_class("title-medium");
  sheet->pack_start(*title, Gtk::PACK_SHRINK);
  if (!point.description.empty())
    sheet->pack_start(*liveMapLabel("poi-sheet-description", point.description), Gtk::PACK_SHRINK);
  // The isolation keeps latitude before longitude when the surrounding text runs from right to
  // left.
  auto* coordsLabel = liveMapLabel("poi-sheet-coords", tr("poiCoords", language) + ": " + isolateLeftToRight(coords));
  coordsLabel->get_style_context()->add_class("monospace");
  sheet->pack_start(*coordsLabel, Gtk::PACK_SHRINK);
  sheet->pack_start(
      *liveMapLabel("poi-sheet-distance", nearest ? tr("poiDistance", language) + " (" + nearest->name +
                                                        "): " + formatDistance(nearest->kilometres, language)
                                                  : tr("poiNoVehicle", language)),
      Gtk::PACK_SHRINK);
  auto* cancel = Gtk::make_managed<Gtk::Button>(tr("fcCancel", language));
  cancel->set_name("poi-sheet-cancel");
  // The modal is looked up at the click because the button isn't inside one yet while the sheet is
  // being built. If none is found, the click does nothing.
  cancel->signal_clicked().connect([cancel] {
    if (auto* layer = enclosingModal(*cancel)) layer->close();
  });
  sheet->pack_start(*cancel, Gtk::PACK_SHRINK);
  // Opens the sheet and returns without waiting for it to close; the spawned task does the
  // waiting.
  fw::spawn(poiSheetClosed(showOpsSheet(*this, *sheet)), "live map point sheet: ");
}

}  // namespace app
