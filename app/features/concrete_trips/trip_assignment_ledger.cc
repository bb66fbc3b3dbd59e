/*
 * Lists the truck and driver changes of one trip. build() empties the box and fills it again
 * whenever a watched value changes, so no row carries state from one run to the next. The vehicle
 * and driver lists only turn ids into names, so the entries do not wait for them: a dash stands in
 * until a list arrives and its watch rebuilds the rows.
 */
#include "features/concrete_trips/trip_assignment_ledger.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include <utility>
#include <vector>

#include "components/failure_text.h"
#include "components/history_widgets.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/concrete_trips/plan_history_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr const char* kFailedCss = "* { font-size: 12px; color: #FCA5A5; }";

// Treats loading and failure alike as an empty list, so a missing list costs names but never the
// ledger. An error wins even if a value is present as well.
template <class T>
std::vector<T> loadedOrEmpty(const fw::AsyncValue<std::vector<T>>& value) {
  if (value.hasError() || !value.hasValue()) return {};
  return value.requireValue();
}

// An absent id skips the search and an unknown one runs through it; both end at the dash, as does
// any id while the list is still empty.
std::string vehicleName(const std::vector<ApiVehicle>& vehicles, const std::optional<std::string>& id) {
  if (id)
    for (const ApiVehicle& vehicle : vehicles)
      if (vehicle.id == *id) return fw::trimmedText(vehicle.displayName());
  return "—";
}

std::string driverName(const std::vector<Driver>& drivers, const std::optional<std::string>& id) {
  if (id)
    for (const Driver& driver : drivers)
      if (driver.id == *id) return driver.name;
  return "—";
}

}  // namespace

// tripId_ is declared before ref_, so the id is set by the time build() uses it as the provider's
// key.
TripAssignmentLedger::TripAssignmentLedger(fw::ProviderContainer& container, std::string tripId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), tripId_(std::move(tripId)), ref_(container, [this] { build(); }) {
  set_name(kKey);
  ref_.rebuild();
}

void TripAssignmentLedger::build() {
  // Without this, each rebuild would add its rows below the old ones.
  clearHistoryBox(*this);
  const auto ledger = ref_.watch(tripAssignmentsProvider(tripId_));
  if (ledger.hasError()) {
    fw::debugLog("trip ledger: ", "could not be read");
    pack_start(
        historyLabel("assign-ledger-failed", failureText(ref_, ledger.exception(), "assignListFailed"), kFailedCss),
        Gtk::PACK_SHRINK);
  } else if (!ledger.hasValue()) {
    auto& space = *Gtk::make_managed<Gtk::Box>();
    space.set_name("assign-ledger-loading");
    space.set_size_request(-1, 24);
    pack_start(space, Gtk::PACK_SHRINK);
  } else if (!ledger.requireValue().empty()) {
    // These watches start only when there are entries to show, so an empty ledger asks for no
    // vehicles or drivers.
    const std::string language = ref_.watch(localeProvider);
    const std::string zone = ref_.watch(orgTimezoneProvider);
    const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
    const std::vector<ApiVehicle> vehicles = loadedOrEmpty(ref_.watch(vehiclesProvider(orgId)));
    const std::vector<Driver> drivers = loadedOrEmpty(ref_.watch(driversProvider(orgId)));
    pack_start(historyLabel("assign-ledger-heading", tr("assignHistory", language), kHistoryTitleCss),
               Gtk::PACK_SHRINK);
    for (const TripAssignment& entry : ledger.requireValue()) {
      auto& tile = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      tile.set_name("assign-ledger-tile");
      tile.pack_start(historyLabel("assign-time", formatOrg(entry.changedAt, zone, language), kHistoryMetaCss),
                      Gtk::PACK_SHRINK);
      // "Truck: before → after" and "Driver: …", without isolate marks.
      auto swap = [&](const char* name, const char* labelKey, const std::string& before, const std::string& after) {
        tile.pack_start(historyLabel(name, tr(labelKey, language) + ": " + before + " → " + after, kHistoryLineCss),
                        Gtk::PACK_SHRINK);
      };
      // One id is enough for a line: a first assignment reads "— → name" and a removal "name → —".
      // An entry that changes only the driver has neither vehicle id and gets no truck line.
      if (entry.vehicleId || entry.previousVehicleId)
        swap("assign-truck", "planField_vehicleId", vehicleName(vehicles, entry.previousVehicleId),
             vehicleName(vehicles, entry.vehicleId));
      if (entry.driverId || entry.previousDriverId)
        swap("assign-driver", "planField_driverId", driverName(drivers, entry.previousDriverId),
             driverName(drivers, entry.driverId));
      if (entry.reason)
        tile.pack_start(historyLabel("assign-reason-line", tr("planField_reason", language) + ": " + *entry.reason,
                                     kHistoryLineCss),
                        Gtk::PACK_SHRINK);
      pack_start(tile, Gtk::PACK_SHRINK);
    }
  }
  // Rows made in this run start hidden, so every build has to show them again.
  show_all_children();
}

}  // namespace app
