#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <glibmm/datetime.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_repository.h"

namespace app {

// What every concrete screen and sheet calls. It holds one repository and forwards each
// operation to the one of the same name; its own rules are the empty answers of `day`
// and `mixes` for an empty organisation, the approval without end or note, the move
// without notes and the confirmation's order of arguments (notes before the volume
// here, the repository's order when handed on).
class ConcreteService {
 public:
  explicit ConcreteService(std::shared_ptr<ConcreteRepository> repository);

  const std::shared_ptr<ConcreteRepository>& repository() const { return repository_; }

  // The empty day (all totals zero) without asking, when the organisation is none or "".
  fw::Task<PlanDay> day(PlanDayRequest request, fw::Cancellable cancellable = {}) const;
  fw::Task<PlanOrderDetail> order(std::string orderId, fw::Cancellable cancellable = {}) const;
  fw::Task<ConcreteOrder> cancelOrder(std::string orderId, std::optional<std::string> reason,
                                      fw::Cancellable cancellable = {}) const;
  fw::Task<ConcreteOrder> duplicateOrder(std::string orderId, std::string deliveryDate,
                                         fw::Cancellable cancellable = {}) const;
  // Approves with no window end and no note.
  fw::Task<ConcreteOrder> approveOrder(std::string orderId, std::optional<std::string> confirmedDate,
                                       std::optional<Glib::DateTime> confirmedWindowStart,
                                       fw::Cancellable cancellable = {}) const;
  fw::Task<ConcreteOrder> updateOrder(std::string orderId, fw::Json changes, fw::Cancellable cancellable = {}) const;
  fw::Task<ConcreteOrder> createOrder(OrderDraft draft, fw::Cancellable cancellable = {}) const;

  fw::Task<TripWriteResult> addTrip(std::string orderId, TripDraft draft, fw::Cancellable cancellable = {}) const;
  fw::Task<TripWriteResult> assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                       std::optional<std::string> driverId, std::string reason,
                                       std::optional<std::string> dispatchOverrideReason = std::nullopt,
                                       fw::Cancellable cancellable = {}) const;
  // Moves without notes.
  fw::Task<TripWriteResult> moveTrip(std::string tripId, std::string to, fw::Cancellable cancellable = {}) const;
  // The volume is always given; the notes come first here.
  fw::Task<TripWriteResult> confirmTrip(std::string tripId, std::optional<std::string> notes, double deliveredVolumeM3,
                                        fw::Cancellable cancellable = {}) const;
  fw::Task<TripWriteResult> cancelTrip(std::string tripId, std::string reason, fw::Cancellable cancellable = {}) const;
  fw::Task<TripWriteResult> correctTrip(std::string tripId, std::string reason, double deliveredVolumeM3,
                                        fw::Cancellable cancellable = {}) const;
  fw::Task<TripWriteResult> cancelDeliveredTrip(std::string tripId, std::string reason,
                                                std::vector<std::string> mediaIds,
                                                fw::Cancellable cancellable = {}) const;
  fw::Task<TripWriteResult> editTrip(std::string tripId, TripPatch patch, fw::Cancellable cancellable = {}) const;
  fw::Task<TripJournal> tripHistory(std::string tripId, fw::Cancellable cancellable = {}) const;

  // An empty list without asking, when the organisation id is "".
  fw::Task<std::vector<NamedRef>> mixes(std::string orgId, bool includeInactive = false,
                                        fw::Cancellable cancellable = {}) const;
  fw::Task<std::optional<NamedRef>> createMix(MixDraft draft, fw::Cancellable cancellable = {}) const;
  fw::Task<std::optional<NamedRef>> retireMix(std::string mixId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::optional<NamedRef>> reactivateMix(std::string mixId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<NamedRef>> customers(std::string orgId, fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteCustomer(std::string customerId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<TruckOption>> trucks(TruckQuery query, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<FleetPumpOption>> pumps(PumpQuery query, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<ConcreteRepository> repository_;
};

}  // namespace app
