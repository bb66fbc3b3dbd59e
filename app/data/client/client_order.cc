#include "data/client/client_order.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_text.h>

#include <cmath>

#include "data/lab/utc_instant.h"

namespace app {

namespace {

// A JSON number made whole; 0 for anything else.
std::int64_t wholeNumber(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value || !value->is_number()) return 0;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  const double real = value->get<double>();
  if (!std::isfinite(real) || std::fabs(real) > 9.0e18) return 0;
  return static_cast<std::int64_t>(real);
}

}  // namespace

ClientTrip ClientTrip::fromJson(const fw::Json& value) {
  ClientTrip trip;
  trip.id = fw::idText(fw::json::memberOrNull(value, "id"));
  trip.tripNumber = wholeNumber(value, "tripNumber");
  trip.status = fw::json::optionalNonEmptyString(value, "status").value_or("planned");
  trip.scheduledAt = utcInstant(value, "scheduledAt");
  trip.deliveredAt = utcInstant(value, "deliveredAt");
  return trip;
}

ClientOrder ClientOrder::fromJson(const fw::Json& value) {
  ClientOrder order;
  order.id = fw::idText(fw::json::memberOrNull(value, "id"));
  order.requestNumber = fw::json::optionalNonEmptyString(value, "requestNumber").value_or("—");
  for (const fw::Json& trip : fw::json::listOfObjects(value, "trips"))
    order.trips.push_back(ClientTrip::fromJson(trip));
  return order;
}

}  // namespace app
