#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The keys by which the concrete providers cache their results: two keys select the same
// result exactly when they are equal, and each hash agrees with its equality.
namespace app {

// A plan day. Every field takes part in equality and hash, the customer filter too, so
// that two customers never share one cached day.
struct PlanDayRequest {
  std::optional<std::string> orgId;
  std::string date;                   // "yyyy-MM-dd"
  std::optional<std::string> status;  // an order status filter; none for all
  std::optional<std::string> customerId;

  bool operator==(const PlanDayRequest&) const = default;
};

// The trucks offered for a trip.
struct TruckQuery {
  std::string orgId;
  std::string date;                           // "yyyy-MM-dd"
  std::optional<Glib::DateTime> scheduledAt;  // an instant; equal when it is the same instant
  std::optional<std::string> excludeTripId;   // the trip being edited

  bool operator==(const TruckQuery& other) const;
};

// The pumps offered for an order.
struct PumpQuery {
  std::string orgId;
  std::string date;                    // "yyyy-MM-dd"
  std::optional<std::string> orderId;  // the order being edited

  bool operator==(const PumpQuery&) const = default;
};

// A trip's media: `client` selects the customer portal's paths.
struct TripMediaScope {
  std::string tripId;
  bool client = false;

  bool operator==(const TripMediaScope&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::PlanDayRequest> {
  std::size_t operator()(const app::PlanDayRequest& key) const;
};
template <>
struct std::hash<app::TruckQuery> {
  std::size_t operator()(const app::TruckQuery& key) const;
};
template <>
struct std::hash<app::PumpQuery> {
  std::size_t operator()(const app::PumpQuery& key) const;
};
template <>
struct std::hash<app::TripMediaScope> {
  std::size_t operator()(const app::TripMediaScope& key) const;
};
