/*
 * Builds orders, their trips and their arrival estimates from JSON, and compares them by value.
 * ClientOrder::fromJson passes nested objects on to the readers of ClientTrip, ClientEta and
 * ClientSite, so one call yields the whole tree. Missing statuses and volumes mostly take a
 * default, while a counter of the wrong kind makes the whole call fail. Equality walks the same
 * tree and compares instants through sameInstant.
 */
#include "data/client/client_order.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include "base/time/json_instant.h"

namespace app {

namespace {

// Two missing instants are equal, a missing and a present one are not. Two present ones are
// compared as moments, so 10:00 UTC equals 11:00 at +01:00.
bool sameInstant(const std::optional<Glib::DateTime>& a, const std::optional<Glib::DateTime>& b) {
  if (!a || !b) return !a && !b;
  return a->compare(*b) == 0;
}

}  // namespace

// The fields are listed by hand, here and in the two operators below. A field added to a struct
// must be added to its operator too, or a change in it goes unnoticed.
bool ClientEta::operator==(const ClientEta& o) const {
  return state == o.state && basis == o.basis && sameInstant(etaAt, o.etaAt) && minutes == o.minutes &&
         distanceKm == o.distanceKm && sameInstant(departsAt, o.departsAt);
}

bool ClientTrip::operator==(const ClientTrip& o) const {
  return id == o.id && tripNumber == o.tripNumber && status == o.status && plannedVolumeM3 == o.plannedVolumeM3 &&
         deliveredVolumeM3 == o.deliveredVolumeM3 && vehicleName == o.vehicleName && plate == o.plate &&
         sameInstant(scheduledAt, o.scheduledAt) && sameInstant(deliveredAt, o.deliveredAt) &&
         deliveryNoteNumber == o.deliveryNoteNumber && eta == o.eta;
}

// The trips are compared in sequence, so the same trips in another order make two orders differ.
bool ClientOrder::operator==(const ClientOrder& o) const {
  return id == o.id && requestNumber == o.requestNumber && status == o.status &&
         sameInstant(deliveryDate, o.deliveryDate) && sameInstant(requestedStartAt, o.requestedStartAt) &&
         mixId == o.mixId && mixName == o.mixName && pumpRequired == o.pumpRequired && pumpName == o.pumpName &&
         cancelReason == o.cancelReason && cancelReasonCode == o.cancelReasonCode && site == o.site &&
         requestedVolumeM3 == o.requestedVolumeM3 && deliveredVolumeM3 == o.deliveredVolumeM3 &&
         tripsTotal == o.tripsTotal && tripsDelivered == o.tripsDelivered && eta == o.eta && trips == o.trips;
}

ClientEta ClientEta::fromJson(const fw::Json& value) {
  ClientEta eta;
  eta.state = fw::json::optionalNonEmptyString(value, "state").value_or("scheduled");
  eta.basis = fw::json::optionalNonEmptyString(value, "basis").value_or("none");
  eta.etaAt = utcInstant(value, "etaAt");
  // The minutes stay unset when missing rather than becoming 0, because clientEtaLine then shows
  // the clock time instead of a duration.
  eta.minutes = fw::json::nullableTruncatedNumber(value, "minutes");
  eta.distanceKm = fw::json::optionalNumber(value, "distanceKm");
  eta.departsAt = utcInstant(value, "departsAt");
  return eta;
}

ClientTrip ClientTrip::fromJson(const fw::Json& value) {
  ClientTrip trip;
  trip.id = fw::json::text(value, "id");
  trip.tripNumber = fw::json::nullableTruncatedNumber(value, "tripNumber").value_or(0);
  trip.status = fw::json::optionalNonEmptyString(value, "status").value_or("planned");
  trip.plannedVolumeM3 = fw::json::optionalNumber(value, "plannedVolumeM3").value_or(0);
  // Kept apart from 0, unlike the planned volume: an unset value means that no delivered volume
  // was given, not that nothing was delivered.
  trip.deliveredVolumeM3 = fw::json::optionalNumber(value, "deliveredVolumeM3");
  if (const fw::Json* vehicle = fw::json::objectMember(value, "vehicle")) {
    trip.vehicleName = fw::json::optionalNonEmptyString(*vehicle, "name");
    trip.plate = fw::json::optionalNonEmptyString(*vehicle, "plate");
  }
  trip.scheduledAt = utcInstant(value, "scheduledAt");
  trip.deliveredAt = utcInstant(value, "deliveredAt");
  trip.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  if (const fw::Json* eta = fw::json::objectMember(value, "eta")) trip.eta = ClientEta::fromJson(*eta);
  return trip;
}

// A list of accepted values: an unknown status gives false, and so does "planned", which fromJson
// fills in when the status is missing.
bool ClientTrip::trackable() const {
  return status == "loading" || status == "loaded" || status == "in_transit" || status == "arrived";
}

ClientOrder ClientOrder::fromJson(const fw::Json& value) {
  ClientOrder order;
  order.id = fw::json::text(value, "id");
  order.requestNumber = fw::json::optionalNonEmptyString(value, "requestNumber").value_or("—");
  order.status = fw::json::optionalNonEmptyString(value, "status").value_or("pending");
  order.deliveryDate = utcInstant(value, "deliveryDate");
  order.requestedStartAt = utcInstant(value, "requestedStartAt");
  if (const fw::Json* mix = fw::json::objectMember(value, "mix")) {
    order.mixId = fw::json::optionalNonEmptyString(*mix, "id");
    order.mixName = fw::json::optionalNonEmptyString(*mix, "name");
    // A name that is missing or empty gives way to the code: {"name": "", "code": "B25"} yields
    // "B25". With neither, mixName stays unset.
    if (!order.mixName) order.mixName = fw::json::optionalNonEmptyString(*mix, "code");
  }
  order.pumpRequired = fw::json::flag(value, "pumpRequired");
  order.pumpName = fw::json::optionalNonEmptyString(value, "pumpName");
  order.cancelReason = fw::json::optionalNonEmptyString(value, "cancelReason");
  order.cancelReasonCode = fw::json::optionalNonEmptyString(value, "cancelReasonCode");
  if (const fw::Json* site = fw::json::objectMember(value, "site")) order.site = ClientSite::fromJson(*site);
  order.requestedVolumeM3 = fw::json::optionalNumber(value, "requestedVolumeM3").value_or(0);
  order.deliveredVolumeM3 = fw::json::optionalNumber(value, "deliveredVolumeM3").value_or(0);
  order.tripsTotal = fw::json::nullableTruncatedNumber(value, "tripsTotal").value_or(0);
  order.tripsDelivered = fw::json::nullableTruncatedNumber(value, "tripsDelivered").value_or(0);
  // The estimate is set only when "nextTrip" and its "eta" are both objects. Otherwise it stays
  // unset, whereas a ClientTrip holds an estimate in any case.
  if (const fw::Json* next = fw::json::objectMember(value, "nextTrip"))
    if (const fw::Json* eta = fw::json::objectMember(*next, "eta")) order.eta = ClientEta::fromJson(*eta);
  // Entries that are not objects are dropped, so the list can be shorter than the one received.
  // The counters tripsTotal and tripsDelivered are read on their own and not derived from it.
  if (const fw::Json* trips = fw::json::listMember(value, "trips"))
    for (const fw::Json& trip : *trips)
      if (trip.is_object()) order.trips.push_back(ClientTrip::fromJson(trip));
  return order;
}

// An order received without a status counts as awaiting approval, since fromJson reads it as
// "pending".
bool ClientOrder::awaitingApproval() const {
  return status == "pending" || status == "submitted" || status == "confirmed";
}

double ClientOrder::progress() const {
  // Leaves early so that the division below never has a zero or negative divisor. With 8 m³
  // requested, 6 delivered gives 0.75, and 9 delivered gives 1.125, which the clamp brings down to
  // 1.
  if (requestedVolumeM3 <= 0) return 0;
  return std::clamp(deliveredVolumeM3 / requestedVolumeM3, 0.0, 1.0);
}

}  // namespace app
