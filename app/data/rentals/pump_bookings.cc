/*
 * Reads the server's pump bookings into value types and posts changes to them. To load a day,
 * pumpBookingsProvider builds the GET, starts a detached fetch and leaves loadDay to parse the
 * answer once it arrives. Changes go through PumpBookingApi, whose methods build a path and a JSON
 * body and hand back a task that yields no booking. The API object keeps the organisation it was
 * built with, so its provider watches the organisation and builds another object when it changes.
 */
#include "data/rentals/pump_bookings.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/lab/utc_instant.h"
#include "data/orgs/org_providers.h"
#include "data/production/detached_fetch.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// An absent nested object is read as an empty one, so the lookup inside it ends in none instead of
// failing the booking.
std::optional<std::string> nestedText(const fw::Json& object, std::string_view key, std::string_view name) {
  return fw::json::optionalNonEmptyString(fw::json::objectOrEmpty(object, key), name);
}

// The completer is taken by value so that the coroutine's frame holds it while suspended; a
// reference could outlive the provider callback's temporary. An exception from the wait or the
// parsing becomes the task's failure.
fw::Task<PumpBookingDay> loadDay(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  co_return PumpBookingDay::fromJson(body);
}

}  // namespace

PumpBooking PumpBooking::fromJson(const fw::Json& value) {
  PumpBooking booking;
  // Anything but an object gives the default booking, with an empty id and the status "pending".
  if (!value.is_object()) return booking;
  booking.id = fw::json::text(value, "id");
  booking.bookingNumber = fw::json::text(value, "bookingNumber");
  booking.status = fw::json::text(value, "status", "pending");
  // The customer's name is a plain string, so a missing customer gives "", while a missing site or
  // vehicle gives none.
  booking.customerName = fw::json::text(fw::json::objectOrEmpty(value, "customer"), "name");
  booking.siteName = nestedText(value, "constructionSite", "name");
  booking.startAt = utcInstant(value, "startAt");
  booking.hours = fw::json::optionalNumber(value, "hours");
  booking.volumeM3 = fw::json::optionalNumber(value, "volumeM3");
  booking.boomMeters = fw::json::optionalTruncatedNumber(value, "boomMeters");
  booking.notes = fw::json::optionalNonEmptyString(value, "notes");
  booking.vehicleId = fw::json::optionalNonEmptyString(value, "vehicleId");
  booking.vehicleName = nestedText(value, "vehicle", "name");
  return booking;
}

PumpOption PumpOption::fromJson(const fw::Json& value) {
  PumpOption option;
  if (!value.is_object()) return option;
  option.id = fw::json::text(value, "id");
  option.name = fw::json::text(value, "name");
  option.plate = fw::json::optionalNonEmptyString(value, "plate");
  return option;
}

PumpBookingDay PumpBookingDay::fromJson(const fw::Json& value) {
  PumpBookingDay day;
  if (!value.is_object()) return day;
  for (const fw::Json& booking : fw::json::listOfObjects(value, "bookings"))
    day.bookings.push_back(PumpBooking::fromJson(booking));
  for (const fw::Json& pump : fw::json::listOfObjects(value, "pumps")) day.pumps.push_back(PumpOption::fromJson(pump));
  return day;
}

PumpBookingApi::PumpBookingApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId)
    : api_(std::move(api)), orgId_(std::move(orgId)) {}

fw::Json PumpBookingApi::requestBody(const std::optional<std::string>& orgId, const PumpRequest& request) {
  fw::Json body = fw::Json::object();
  // The organisation is written even when there is none, as an explicit null; the optional members
  // below are left out instead.
  body["orgId"] = orgId ? fw::Json(*orgId) : fw::Json(nullptr);
  body["customerId"] = request.customerId;
  body["date"] = request.date;
  if (request.constructionSiteId) body["constructionSiteId"] = *request.constructionSiteId;
  if (request.startAt) body["startAt"] = isoUtcInstant(*request.startAt);
  // The hours have no unset state: a request whose hours were not touched sends the default 4.
  body["hours"] = request.hours;
  if (request.volumeM3) body["volumeM3"] = *request.volumeM3;
  if (request.boomMeters) body["boomMeters"] = *request.boomMeters;
  // Trimming comes before the emptiness test, so notes of spaces alone are left out and "  gate 2
  // " is sent as "gate 2".
  const std::string notes = fw::trimmedText(request.notes);
  if (!notes.empty()) body["notes"] = notes;
  return body;
}

fw::Task<void> PumpBookingApi::request(PumpRequest request) const {
  return wire::fetchNothing(api_,
                            fw::HttpRequest::post("/pump-bookings", fw::HttpBody::json(requestBody(orgId_, request))));
}

// This is no coroutine: the path and body are built during the call, so an exception from building
// them leaves the call itself, before there is a task to await. The same holds for approve and
// cancel.
fw::Task<void> PumpBookingApi::move(std::string bookingId, std::string to) const {
  fw::Json body = fw::Json::object();
  body["to"] = std::move(to);
  return wire::fetchNothing(
      api_, fw::HttpRequest::post(requestPath("/pump-bookings/", bookingId, "/status"), fw::HttpBody::json(body)));
}

fw::Task<void> PumpBookingApi::approve(std::string bookingId, std::optional<std::string> pumpId) const {
  // Starting from an object matters when no pump is given: a default-constructed JSON value is
  // null, and the body would then be null instead of {}.
  fw::Json body = fw::Json::object();
  if (pumpId) body["vehicleId"] = *pumpId;
  return wire::fetchNothing(
      api_, fw::HttpRequest::post(requestPath("/pump-bookings/", bookingId, "/approve"), fw::HttpBody::json(body)));
}

// The reason is sent as given; pumpCancelReasonOk is a separate check that this call does not run.
fw::Task<void> PumpBookingApi::cancel(std::string bookingId, std::string reason) const {
  fw::Json body = fw::Json::object();
  body["reason"] = std::move(reason);
  return wire::fetchNothing(
      api_, fw::HttpRequest::post(requestPath("/pump-bookings/", bookingId, "/cancel"), fw::HttpBody::json(body)));
}

const fw::Provider<std::shared_ptr<PumpBookingApi>> pumpBookingApiProvider([](fw::Ref& ref) {
  return std::make_shared<PumpBookingApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

const fw::FutureProviderFamily<PumpBookingDay, std::string> pumpBookingsProvider([](fw::Ref& ref,
                                                                                    const std::string& day) {
  fw::QueryParameters query;
  // Without an organisation the parameter is left out, where the POST body writes null.
  if (const std::optional<std::string> orgId = ref.read(effectiveOrgIdProvider)) query.emplace_back("orgId", *orgId);
  // The endpoint takes a range while the provider's key is a single day, so both ends carry the
  // same text.
  query.emplace_back("from", day);
  query.emplace_back("to", day);
  return loadDay(fetchDetached(ref.read(apiProvider), fw::HttpRequest::get("/pump-bookings", std::move(query))));
});

// Both permissions are watched into locals before they are combined; writing the two calls around
// || would skip the second watch whenever the first gives true.
const fw::Provider<bool> canRequestPumpProvider([](fw::Ref& ref) {
  const bool manages = ref.watch(hasOrgPermissionProvider("planning.manage"));
  const bool creates = ref.watch(hasOrgPermissionProvider("concrete.requests.create"));
  return manages || creates;
});

}  // namespace app
