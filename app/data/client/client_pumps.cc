/*
 * Covers the customer's pump rentals: reading bookings, judging the volume typed into the request
 * form, and writing the request as JSON. The two providers at the end fetch bookings and rental
 * notes through the client shared by clientApiProvider. Statuses and days stay plain text, while
 * start times are handled as instants.
 */
#include "data/client/client_pumps.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"
#include "data/client/client_providers.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace {

// The "name" of a nested object that may be missing or null.
std::optional<std::string> nestedName(const fw::Json& value, std::string_view key) {
  const fw::Json* nested = fw::json::nullableObject(value, key);
  return nested ? fw::json::nullableString(*nested, "name") : std::nullopt;
}

fw::Task<std::vector<ClientPumpBooking>> bookingsOf(std::shared_ptr<ClientApi> api) {
  co_return co_await api->pumpBookings();
}

fw::Task<RentalNoteList> notesOf(std::shared_ptr<ClientApi> api) { co_return co_await api->rentalNotes(); }

}  // namespace

ClientPumpBooking ClientPumpBooking::fromJson(const fw::Json& value) {
  ClientPumpBooking booking;
  booking.id = fw::json::text(value, "id");
  // The struct's own default serves as the fallback, so "pending" is written in one place.
  booking.status = fw::json::text(value, "status", booking.status);
  const std::string date = fw::json::text(value, "date");
  // Without a "T", find returns npos and substr keeps the whole text, so "2025-03-07T00:00:00Z"
  // and "2025-03-07" both give "2025-03-07". The day is cut from the text and not moved to any
  // zone.
  booking.date = date.substr(0, date.find('T'));
  booking.start = utcInstant(value, "startAt");
  booking.hours = fw::json::optionalNumber(value, "hours");
  booking.siteName = nestedName(value, "constructionSite");
  booking.pumpName = nestedName(value, "vehicle");
  return booking;
}

bool ClientPumpBooking::operator==(const ClientPumpBooking& o) const {
  const bool sameStart = start && o.start ? start->compare(*o.start) == 0 : !start && !o.start;
  return id == o.id && status == o.status && date == o.date && sameStart && hours == o.hours &&
         siteName == o.siteName && pumpName == o.pumpName;
}

// An unknown status counts as active, since only the two closing ones are excluded.
bool ClientPumpBooking::isActive() const { return status != "done" && status != "cancelled"; }

ClientPumpVolume clientPumpVolume(const std::string& typed) {
  // Blank is settled before parsing, so that a field left empty is not reported as a bad number.
  if (fw::trimmedText(typed).empty()) return ClientPumpVolumeBlank{};
  const std::optional<double> volume = fw::typedDecimal(typed);
  // The finite test is needed beside the sign test: infinity is above 0, and a NaN compares false
  // with "<= 0".
  if (!volume || !std::isfinite(*volume) || *volume <= 0) return ClientPumpVolumeInvalid{};
  return *volume;
}

// The date is sent as given, not derived from startAt, whose UTC day can differ: 00:30 on 7 March
// at +01:00 is 23:30 on 6 March in UTC. Unset options are left out rather than sent as null.
fw::Json ClientPumpRequest::body() const {
  fw::Json body = fw::Json::object();
  body["date"] = date;
  body["startAt"] = isoUtcInstant(startAt);
  body["hours"] = hours;
  if (constructionSiteId) body["constructionSiteId"] = *constructionSiteId;
  if (boomMeters) body["boomMeters"] = *boomMeters;
  if (volumeM3) body["volumeM3"] = *volumeM3;
  std::string note = fw::trimmedText(notes);
  if (!note.empty()) body["notes"] = std::move(note);
  return body;
}

const fw::FutureProvider<std::vector<ClientPumpBooking>> clientPumpBookingsProvider(
    [](fw::Ref& ref) { return bookingsOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<RentalNoteList> clientRentalNotesProvider(
    [](fw::Ref& ref) { return notesOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

}  // namespace app
