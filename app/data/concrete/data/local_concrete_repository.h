#pragma once

#include <async/task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_repository.h"
#include "data/concrete/domain/delivery_note_number.h"
#include "data/concrete/domain/plan_totals.h"
#include "data/local/local_first_parts.h"

namespace app {

class KavriApi;
class LocalStore;

// The concrete repository while the offline store is open. The day plan and one order are
// composed from the stored rows, with the totals and shown status computed here, once the
// orders and trips scopes are ready; order, trip, mix and customer writes change the local
// row and queue their outbox entry in one transaction, announce the scope and answer from
// the store. A trip that leaves "planned" while queued gets the next delivery-note
// number. Whatever the store cannot serve (another organisation, scopes not ready, a row
// not in the store) goes to the remote's own operation with the caller's arguments: both
// build their bodies with the same functions (concrete_write_bodies.h), so a write sent at
// once carries the body that it would have queued.
//
// It keeps no state of its own: the store is the state. It holds the store, the API
// client for its own direct reads, the remote and the clock (local time; time stamps are
// its time in UTC).
class LocalConcreteRepository : public ConcreteRepository {
 public:
  // Whether the store has a snapshot of the scope; the store's own answer unless given
  // (a test records the questions through it).
  using ScopeReady = std::function<fw::Task<bool>(std::string scope)>;

  LocalConcreteRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api,
                          std::shared_ptr<ConcreteRepository> remote, LocalClock clock, ScopeReady ready = {});

  fw::Task<PlanDay> day(PlanDayRequest request, fw::Cancellable cancellable = {}) override;
  fw::Task<PlanOrderDetail> order(std::string orderId, fw::Cancellable cancellable = {}) override;
  fw::Task<ConcreteOrder> createOrder(OrderDraft draft, fw::Cancellable cancellable = {}) override;
  fw::Task<ConcreteOrder> updateOrder(std::string orderId, fw::Json changes, fw::Cancellable cancellable = {}) override;
  fw::Task<ConcreteOrder> cancelOrder(std::string orderId, std::optional<std::string> reason,
                                      fw::Cancellable cancellable = {}) override;
  fw::Task<ConcreteOrder> duplicateOrder(std::string orderId, std::string deliveryDate,
                                         fw::Cancellable cancellable = {}) override;
  fw::Task<ConcreteOrder> approveOrder(std::string orderId, OrderApproval approval,
                                       fw::Cancellable cancellable = {}) override;

  fw::Task<TripWriteResult> addTrip(std::string orderId, TripDraft draft, fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                       std::optional<std::string> driverId, std::string reason,
                                       std::optional<std::string> dispatchOverrideReason = std::nullopt,
                                       fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> moveTrip(std::string tripId, std::string to, std::optional<std::string> notes,
                                     fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> confirmTrip(std::string tripId, std::optional<double> deliveredVolumeM3,
                                        std::optional<std::string> notes,
                                        std::optional<std::string> timeLimitOverrideReason = std::nullopt,
                                        fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> cancelTrip(std::string tripId, std::string reason,
                                       fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> correctTrip(std::string tripId, std::string reason, double deliveredVolumeM3,
                                        fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> cancelDeliveredTrip(std::string tripId, std::string reason,
                                                std::vector<std::string> mediaIds,
                                                fw::Cancellable cancellable = {}) override;
  fw::Task<TripWriteResult> editTrip(std::string tripId, TripPatch patch, fw::Cancellable cancellable = {}) override;
  fw::Task<TripJournal> tripHistory(std::string tripId, fw::Cancellable cancellable = {}) override;

  fw::Task<std::vector<NamedRef>> mixes(std::string orgId, bool includeInactive = false,
                                        fw::Cancellable cancellable = {}) override;
  fw::Task<std::optional<NamedRef>> createMix(MixDraft draft, fw::Cancellable cancellable = {}) override;
  fw::Task<std::optional<NamedRef>> retireMix(std::string mixId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::optional<NamedRef>> reactivateMix(std::string mixId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<NamedRef>> customers(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<void> deleteCustomer(std::string customerId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<TruckOption>> trucks(TruckQuery query, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<FleetPumpOption>> pumps(PumpQuery query, fw::Cancellable cancellable = {}) override;

  // What every operation works with, copied into each of its tasks so that a task never
  // reaches back into the repository.
  struct Parts : LocalFirstParts<ConcreteRepository, LocalClock> {
    std::shared_ptr<KavriApi> api;
    ScopeReady ready;
  };

 private:
  Parts parts_;
};

}  // namespace app
