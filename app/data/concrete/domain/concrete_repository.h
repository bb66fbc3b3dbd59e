#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/mix_draft.h"
#include "data/concrete/domain/plan_keys.h"
#include "data/dispatch/order_draft.h"
#include "data/dispatch/trip_draft.h"
#include "data/dispatch/trip_patch.h"
#include "json/json.h"

namespace app {

// What every trip write answers: the owning order's aggregates after the write, and the
// trip as it now stands.
struct TripWriteResult {
  PlanAggregates aggregates;
  ConcreteTrip trip;

  bool operator==(const TripWriteResult&) const = default;
};

// The optional parts of an order's approval, by name.
struct OrderApproval {
  std::optional<std::string> confirmedDate;  // "yyyy-MM-dd"
  std::optional<Glib::DateTime> confirmedWindowStart;
  std::optional<Glib::DateTime> confirmedWindowEnd;
  std::optional<std::string> note;
};

// The one way the concrete screens, the concrete service and the production board read
// and change orders, trips, mixes, customers, trucks and pumps. Implementations keep no
// state between calls. A refusal of the server or a transport failure reaches the caller
// as a DeliveryFailure; any other error passes unchanged.
//
// The bodies of a new order, a new trip and a trip edit are the JSON of their drafts
// (OrderDraft, TripDraft and TripPatch `toJson`); those of the actions are built by
// concrete_write_bodies.h. Both implementations send these bodies as they are built.
class ConcreteRepository {
 public:
  virtual ~ConcreteRepository() = default;

  virtual fw::Task<PlanDay> day(PlanDayRequest request, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<PlanOrderDetail> order(std::string orderId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConcreteOrder> createOrder(OrderDraft draft, fw::Cancellable cancellable = {}) = 0;
  // `changes` holds only the fields to change.
  virtual fw::Task<ConcreteOrder> updateOrder(std::string orderId, fw::Json changes,
                                              fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConcreteOrder> cancelOrder(std::string orderId, std::optional<std::string> reason,
                                              fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConcreteOrder> duplicateOrder(std::string orderId, std::string deliveryDate,
                                                 fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConcreteOrder> approveOrder(std::string orderId, OrderApproval approval,
                                               fw::Cancellable cancellable = {}) = 0;

  virtual fw::Task<TripWriteResult> addTrip(std::string orderId, TripDraft draft, fw::Cancellable cancellable = {}) = 0;
  // None clears the truck or the driver. A dispatch override reason, when given, travels
  // with the assignment, since this is the request that sets the truck and driver.
  virtual fw::Task<TripWriteResult> assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                               std::optional<std::string> driverId, std::string reason,
                                               std::optional<std::string> dispatchOverrideReason = std::nullopt,
                                               fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripWriteResult> moveTrip(std::string tripId, std::string to, std::optional<std::string> notes,
                                             fw::Cancellable cancellable = {}) = 0;
  // A time-limit override reason, when given, travels with the confirmation that the
  // server refused for the discharge time limit.
  virtual fw::Task<TripWriteResult> confirmTrip(std::string tripId, std::optional<double> deliveredVolumeM3,
                                                std::optional<std::string> notes,
                                                std::optional<std::string> timeLimitOverrideReason = std::nullopt,
                                                fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripWriteResult> cancelTrip(std::string tripId, std::string reason,
                                               fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripWriteResult> correctTrip(std::string tripId, std::string reason, double deliveredVolumeM3,
                                                fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripWriteResult> cancelDeliveredTrip(std::string tripId, std::string reason,
                                                        std::vector<std::string> mediaIds,
                                                        fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripWriteResult> editTrip(std::string tripId, TripPatch patch, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<TripJournal> tripHistory(std::string tripId, fw::Cancellable cancellable = {}) = 0;

  virtual fw::Task<std::vector<NamedRef>> mixes(std::string orgId, bool includeInactive = false,
                                                fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::optional<NamedRef>> createMix(MixDraft draft, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::optional<NamedRef>> retireMix(std::string mixId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::optional<NamedRef>> reactivateMix(std::string mixId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<NamedRef>> customers(std::string orgId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<void> deleteCustomer(std::string customerId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<TruckOption>> trucks(TruckQuery query, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<FleetPumpOption>> pumps(PumpQuery query, fw::Cancellable cancellable = {}) = 0;
};

}  // namespace app
