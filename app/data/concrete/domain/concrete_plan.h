#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/plan_audit_entry.h"
#include "json/json.h"

// The plain records of concrete planning, as the server answers them and as the offline
// store keeps their rows (the same JSON shape). Every reader is lenient: a missing key or
// a value of the wrong kind gives the field's default, and no reader throws. Nothing here
// writes JSON; the plan totals do (plan_totals.h).
namespace app {

// A reference to a named record: a customer, a mix, a construction site, a vehicle or a
// driver.
struct NamedRef {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
  std::optional<std::string> phone;
  std::optional<std::string> code;
  std::optional<std::string> address;
  std::optional<std::string> strengthClass;
  bool isActive = true;

  // None unless the value is an object whose "id" is a non-empty string.
  static std::optional<NamedRef> fromJson(const fw::Json& value);
  // The references of a list value, the entries that give none left out.
  static std::vector<NamedRef> listOf(const fw::Json* list);

  bool operator==(const NamedRef&) const = default;
};

// The volume and trip aggregates of one order; all zero for an order without them.
struct PlanAggregates {
  double requestedVolumeM3 = 0.0;
  double deliveredVolumeM3 = 0.0;
  double inProgressVolumeM3 = 0.0;
  double plannedVolumeM3 = 0.0;
  double remainingVolumeM3 = 0.0;
  double unallocatedVolumeM3 = 0.0;
  std::int64_t tripCount = 0;
  std::int64_t activeTripCount = 0;
  std::int64_t deliveredTripCount = 0;

  // The nine keys of an object; the all-zero aggregates for anything else.
  static PlanAggregates fromJson(const fw::Json& value);

  bool operator==(const PlanAggregates&) const = default;
};

// One concrete order of a customer for one delivery date ("concrete request" on the wire).
struct ConcreteOrder {
  std::string id;
  std::string requestNumber;  // "" for an order created offline
  std::string status = "pending";
  double requestedVolumeM3 = 0.0;
  std::string deliveryDate;  // an ISO 8601 date or instant; its first ten characters are the day
  PlanAggregates aggregates;
  std::optional<std::string> customerId;
  std::optional<std::string> mixId;
  std::optional<std::string> constructionSiteId;
  std::string priority = "normal";
  bool pumpRequired = false;
  std::optional<std::string> pumpVehicleId;
  // The pump vehicle's name, else the order's "pumpType".
  std::optional<std::string> pumpLabel;
  std::optional<std::string> instructions;
  std::optional<std::string> requestedStartAt;
  std::optional<std::string> confirmedDate;
  std::optional<std::string> confirmedWindowStart;
  std::optional<NamedRef> customer;
  std::optional<NamedRef> mix;
  std::optional<NamedRef> constructionSite;
  std::optional<std::string> requesterName;

  // Anything but an object reads as an empty object.
  static ConcreteOrder fromJson(const fw::Json& value);

  // Whether the order is "completed", "cancelled" or "postponed".
  bool isClosed() const;
  // The mix's code when it is not empty, else its name; "—" without a mix.
  std::string mixLabel() const;

  bool operator==(const ConcreteOrder&) const = default;
};

// One truck trip (rotation) delivering part of an order.
struct ConcreteTrip {
  std::string id;
  std::string requestId;
  std::int64_t tripNumber = 0;  // 0 for a trip created offline
  std::string status = "planned";
  double plannedVolumeM3 = 0.0;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> mixId;
  std::optional<double> deliveredVolumeM3;
  std::optional<std::string> scheduledAt;
  std::optional<std::string> notes;
  bool cancelledAfterDelivery = false;
  std::optional<std::string> cancelReason;
  bool overCapacity = false;
  bool overAllocated = false;
  std::optional<NamedRef> vehicle;
  std::optional<NamedRef> driver;
  std::optional<NamedRef> mix;

  // Anything but an object reads as an empty object.
  static ConcreteTrip fromJson(const fw::Json& value);

  // Whether the trip has ended: "delivered" or "cancelled".
  bool isTerminal() const;

  bool operator==(const ConcreteTrip&) const = default;
};

// The aggregates over a whole day, with four more counts.
struct PlanDaySummary : PlanAggregates {
  std::int64_t requestCount = 0;
  std::int64_t pumpRequiredCount = 0;
  std::int64_t assignedTruckCount = 0;
  std::int64_t availableTruckCount = 0;

  // Anything but an object gives all zeros.
  static PlanDaySummary fromJson(const fw::Json& value);

  bool operator==(const PlanDaySummary&) const = default;
};

// One day of the plan; default constructed, the empty day.
struct PlanDay {
  std::vector<ConcreteOrder> orders;
  std::vector<ConcreteTrip> trips;
  PlanDaySummary summary;

  static PlanDay empty() { return {}; }

  bool operator==(const PlanDay&) const = default;
};

// One order with its trips and aggregates (plan totals when composed offline).
struct PlanOrderDetail {
  ConcreteOrder request;
  std::vector<ConcreteTrip> trips;
  PlanAggregates aggregates;

  bool operator==(const PlanOrderDetail&) const = default;
};

// One entry of a trip's status history.
struct TripStatusStep {
  std::string id;
  std::string newStatus;
  std::string changedAt;  // ISO 8601 instant
  std::optional<double> volumeM3;
  std::optional<std::string> notes;
  std::optional<std::string> changedByName;

  // Anything but an object reads as an empty object.
  static TripStatusStep fromJson(const fw::Json& value);

  bool operator==(const TripStatusStep&) const = default;
};

// A trip's history: its status steps in answer order, and its audit entries.
struct TripJournal {
  std::vector<TripStatusStep> steps;
  std::vector<PlanAuditEntry> audit;

  bool operator==(const TripJournal&) const = default;
};

// A truck offered for a trip on a given day.
struct TruckOption {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
  std::optional<double> capacityM3;
  std::string operationalStatus = "available";
  std::string availability = "available";
  std::int64_t tripsToday = 0;
  double volumeToday = 0.0;
  std::optional<NamedRef> driver;
  std::optional<std::int64_t> busyWithTripNumber;

  // Anything but an object reads as an empty object.
  static TruckOption fromJson(const fw::Json& value);
  // Whether the truck cannot take the trip.
  bool isUnavailable() const { return availability == "unavailable"; }

  bool operator==(const TruckOption&) const = default;
};

// What holds a pump: an order unless the server names another kind.
struct PumpOccupant {
  std::string kind = "order";
  std::string ref;

  // None unless the value is an object whose "ref" is present and not null.
  static std::optional<PumpOccupant> fromJson(const fw::Json& value);

  bool operator==(const PumpOccupant&) const = default;
};

// A concrete pump (vehicle) offered for an order.
struct FleetPumpOption {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
  std::optional<std::int64_t> boomMeters;
  std::string operationalStatus = "available";
  std::string availability = "available";
  std::optional<PumpOccupant> busyWith;
  bool onThisOrder = false;

  // Anything but an object reads as an empty object.
  static FleetPumpOption fromJson(const fw::Json& value);

  bool operator==(const FleetPumpOption&) const = default;
};

}  // namespace app
