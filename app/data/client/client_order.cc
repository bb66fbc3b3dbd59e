#include "data/client/client_order.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <json/json_members.h>

#include "data/client/client_reading.h"

namespace app {

namespace r = client_read;

namespace {

bool sameInstant(const std::optional<Glib::DateTime>& a, const std::optional<Glib::DateTime>& b) {
  if (!a || !b) return !a && !b;
  return a->compare(*b) == 0;
}

}  // namespace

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
  eta.state = r::text(value, "state", "scheduled");
  eta.basis = r::text(value, "basis", "none");
  eta.etaAt = r::time(value, "etaAt");
  eta.minutes = r::counter(value, "minutes");
  eta.distanceKm = r::number(value, "distanceKm");
  eta.departsAt = r::time(value, "departsAt");
  return eta;
}

ClientTrip ClientTrip::fromJson(const fw::Json& value) {
  ClientTrip trip;
  trip.id = r::identifier(value, "id");
  trip.tripNumber = r::counter(value, "tripNumber").value_or(0);
  trip.status = r::text(value, "status", "planned");
  trip.plannedVolumeM3 = r::number(value, "plannedVolumeM3").value_or(0);
  trip.deliveredVolumeM3 = r::number(value, "deliveredVolumeM3");
  if (const fw::Json* vehicle = r::object(value, "vehicle")) {
    trip.vehicleName = r::text(*vehicle, "name");
    trip.plate = r::text(*vehicle, "plate");
  }
  trip.scheduledAt = r::time(value, "scheduledAt");
  trip.deliveredAt = r::time(value, "deliveredAt");
  trip.deliveryNoteNumber = r::text(value, "deliveryNoteNumber");
  if (const fw::Json* eta = r::object(value, "eta")) trip.eta = ClientEta::fromJson(*eta);
  return trip;
}

bool ClientTrip::trackable() const {
  return status == "loading" || status == "loaded" || status == "in_transit" || status == "arrived";
}

ClientOrder ClientOrder::fromJson(const fw::Json& value) {
  ClientOrder order;
  order.id = r::identifier(value, "id");
  order.requestNumber = r::text(value, "requestNumber", "—");
  order.status = r::text(value, "status", "pending");
  order.deliveryDate = r::time(value, "deliveryDate");
  order.requestedStartAt = r::time(value, "requestedStartAt");
  if (const fw::Json* mix = r::object(value, "mix")) {
    order.mixId = r::text(*mix, "id");
    order.mixName = r::text(*mix, "name");
    if (!order.mixName) order.mixName = r::text(*mix, "code");
  }
  order.pumpRequired = fw::json::flag(value, "pumpRequired");
  order.pumpName = r::text(value, "pumpName");
  order.cancelReason = r::text(value, "cancelReason");
  order.cancelReasonCode = r::text(value, "cancelReasonCode");
  if (const fw::Json* site = r::object(value, "site")) order.site = ClientSite::fromJson(*site);
  order.requestedVolumeM3 = r::number(value, "requestedVolumeM3").value_or(0);
  order.deliveredVolumeM3 = r::number(value, "deliveredVolumeM3").value_or(0);
  order.tripsTotal = r::counter(value, "tripsTotal").value_or(0);
  order.tripsDelivered = r::counter(value, "tripsDelivered").value_or(0);
  if (const fw::Json* next = r::object(value, "nextTrip"))
    if (const fw::Json* eta = r::object(*next, "eta")) order.eta = ClientEta::fromJson(*eta);
  if (const fw::Json* trips = r::list(value, "trips"))
    for (const fw::Json& trip : *trips)
      if (trip.is_object()) order.trips.push_back(ClientTrip::fromJson(trip));
  return order;
}

bool ClientOrder::awaitingApproval() const {
  return status == "pending" || status == "submitted" || status == "confirmed";
}

double ClientOrder::progress() const {
  if (requestedVolumeM3 <= 0) return 0;
  return std::clamp(deliveredVolumeM3 / requestedVolumeM3, 0.0, 1.0);
}

}  // namespace app
