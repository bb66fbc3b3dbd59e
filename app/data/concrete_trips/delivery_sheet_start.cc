/*
 * Works out the opening values of the delivery form, the truck query for a departure and the
 * choices that count as new. An absent trip means that a new one is being made, and this decides
 * most branches. Everything is computed from the arguments, the current time included, so equal
 * input gives equal results.
 */
#include "data/concrete_trips/delivery_sheet_start.h"

#include <string>

#include "base/time/iso_date_time.h"
#include "data/dispatch/plan_rules.h"
#include "data/wire/decimal_text.h"

namespace app {

// Departures are compared as whole Unix seconds, so the same instant in two time zones is equal
// and fractions of a second do not count.
bool DeliverySheetStart::operator==(const DeliverySheetStart& other) const {
  return vehicleId == other.vehicleId && driverId == other.driverId && mixId == other.mixId && status == other.status &&
         notes == other.notes && quantity == other.quantity && departure.to_unix() == other.departure.to_unix();
}

std::string volumeFieldText(double m3) { return wire::shortestReal(m3); }

DeliverySheetStart deliverySheetStart(const ConcreteOrder& order, const std::optional<ConcreteTrip>& trip,
                                      const Glib::DateTime& now) {
  DeliverySheetStart start;
  // Set first, so that a trip with no scheduled time, or one that does not parse, still opens with
  // a usable departure.
  start.departure = now.to_local();
  if (trip) {
    start.vehicleId = trip->vehicleId.value_or("");
    start.driverId = trip->driverId.value_or("");
    start.status = trip->status;
    start.notes = trip->notes.value_or("");
    // An edited trip shows its planned volume even at zero, whereas a new trip with nothing left
    // to allocate keeps the field empty.
    start.quantity = volumeFieldText(trip->plannedVolumeM3);
    if (trip->scheduledAt)
      if (std::optional<Glib::DateTime> scheduled = parseIsoDateTime(*trip->scheduledAt))
        start.departure = scheduled->to_local();
  } else if (order.aggregates.unallocatedVolumeM3 > 0) {
    start.quantity = volumeFieldText(order.aggregates.unallocatedVolumeM3);
  }
  // Unlike the truck and the driver, a mix missing from the trip falls back to the order's.
  start.mixId = trip && trip->mixId ? *trip->mixId : order.mixId.value_or("");
  return start;
}

TruckQuery deliveryTruckQuery(const std::optional<std::string>& orgId, const ConcreteOrder& order,
                              const std::optional<ConcreteTrip>& trip, const Glib::DateTime& departure) {
  TruckQuery query;
  query.orgId = orgId.value_or("");
  query.date = order.deliveryDate.size() == 10 ? order.deliveryDate : planDayKey(departure.to_local());
  query.scheduledAt = departure;
  if (trip) query.excludeTripId = trip->id;
  return query;
}

std::optional<std::string> newlyChosen(const std::string& chosen, const std::optional<ConcreteTrip>& trip,
                                       const std::optional<std::string>& current) {
  if (chosen.empty()) return std::nullopt;
  // If the trip has truck "a", choosing "a" gives none and choosing "b" gives "b". For a new trip
  // `current` is not looked at.
  if (trip && chosen == current.value_or("")) return std::nullopt;
  return chosen;
}

}  // namespace app
