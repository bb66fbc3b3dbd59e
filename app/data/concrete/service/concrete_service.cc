#include "data/concrete/service/concrete_service.h"

#include <utility>

namespace app {

namespace {

using Repository = std::shared_ptr<ConcreteRepository>;

// Each forwarded task holds the repository, so that a service dropped while a write is
// under way (the store closing, say) does not end the write's repository with it.
template <class T>
fw::Task<T> holding(Repository repository, fw::Task<T> task) {
  (void)repository;
  co_return co_await task;
}

fw::Task<void> holdingVoid(Repository repository, fw::Task<void> task) {
  (void)repository;
  co_await task;
}

template <class T>
fw::Task<T> ready(T value) {
  co_return value;
}

}  // namespace

ConcreteService::ConcreteService(std::shared_ptr<ConcreteRepository> repository) : repository_(std::move(repository)) {}

fw::Task<PlanDay> ConcreteService::day(PlanDayRequest request, fw::Cancellable cancellable) const {
  if (!request.orgId || request.orgId->empty()) return ready(PlanDay::empty());
  return holding(repository_, repository_->day(std::move(request), std::move(cancellable)));
}

fw::Task<PlanOrderDetail> ConcreteService::order(std::string orderId, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->order(std::move(orderId), std::move(cancellable)));
}

fw::Task<ConcreteOrder> ConcreteService::cancelOrder(std::string orderId, std::optional<std::string> reason,
                                                     fw::Cancellable cancellable) const {
  return holding(repository_, repository_->cancelOrder(std::move(orderId), std::move(reason), std::move(cancellable)));
}

fw::Task<ConcreteOrder> ConcreteService::duplicateOrder(std::string orderId, std::string deliveryDate,
                                                        fw::Cancellable cancellable) const {
  return holding(repository_,
                 repository_->duplicateOrder(std::move(orderId), std::move(deliveryDate), std::move(cancellable)));
}

fw::Task<ConcreteOrder> ConcreteService::approveOrder(std::string orderId, std::optional<std::string> confirmedDate,
                                                      std::optional<Glib::DateTime> confirmedWindowStart,
                                                      fw::Cancellable cancellable) const {
  OrderApproval approval;
  approval.confirmedDate = std::move(confirmedDate);
  approval.confirmedWindowStart = std::move(confirmedWindowStart);
  return holding(repository_,
                 repository_->approveOrder(std::move(orderId), std::move(approval), std::move(cancellable)));
}

fw::Task<ConcreteOrder> ConcreteService::updateOrder(std::string orderId, fw::Json changes,
                                                     fw::Cancellable cancellable) const {
  return holding(repository_, repository_->updateOrder(std::move(orderId), std::move(changes), std::move(cancellable)));
}

fw::Task<ConcreteOrder> ConcreteService::createOrder(OrderDraft draft, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->createOrder(std::move(draft), std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::addTrip(std::string orderId, TripDraft draft,
                                                   fw::Cancellable cancellable) const {
  return holding(repository_, repository_->addTrip(std::move(orderId), std::move(draft), std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                                      std::optional<std::string> driverId, std::string reason,
                                                      std::optional<std::string> dispatchOverrideReason,
                                                      fw::Cancellable cancellable) const {
  return holding(repository_,
                 repository_->assignTrip(std::move(tripId), std::move(vehicleId), std::move(driverId),
                                         std::move(reason), std::move(dispatchOverrideReason), std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::moveTrip(std::string tripId, std::string to,
                                                    fw::Cancellable cancellable) const {
  return holding(repository_,
                 repository_->moveTrip(std::move(tripId), std::move(to), std::nullopt, std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::confirmTrip(std::string tripId, std::optional<std::string> notes,
                                                       double deliveredVolumeM3, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->confirmTrip(std::move(tripId), deliveredVolumeM3, std::move(notes),
                                                       std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::cancelTrip(std::string tripId, std::string reason,
                                                      fw::Cancellable cancellable) const {
  return holding(repository_, repository_->cancelTrip(std::move(tripId), std::move(reason), std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::correctTrip(std::string tripId, std::string reason, double deliveredVolumeM3,
                                                       fw::Cancellable cancellable) const {
  return holding(repository_, repository_->correctTrip(std::move(tripId), std::move(reason), deliveredVolumeM3,
                                                       std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::cancelDeliveredTrip(std::string tripId, std::string reason,
                                                               std::vector<std::string> mediaIds,
                                                               fw::Cancellable cancellable) const {
  return holding(repository_, repository_->cancelDeliveredTrip(std::move(tripId), std::move(reason),
                                                               std::move(mediaIds), std::move(cancellable)));
}

fw::Task<TripWriteResult> ConcreteService::editTrip(std::string tripId, TripPatch patch,
                                                    fw::Cancellable cancellable) const {
  return holding(repository_, repository_->editTrip(std::move(tripId), std::move(patch), std::move(cancellable)));
}

fw::Task<TripJournal> ConcreteService::tripHistory(std::string tripId, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->tripHistory(std::move(tripId), std::move(cancellable)));
}

fw::Task<std::vector<NamedRef>> ConcreteService::mixes(std::string orgId, bool includeInactive,
                                                       fw::Cancellable cancellable) const {
  if (orgId.empty()) return ready(std::vector<NamedRef>());
  return holding(repository_, repository_->mixes(std::move(orgId), includeInactive, std::move(cancellable)));
}

fw::Task<std::optional<NamedRef>> ConcreteService::createMix(MixDraft draft, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->createMix(std::move(draft), std::move(cancellable)));
}

fw::Task<std::optional<NamedRef>> ConcreteService::retireMix(std::string mixId, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->retireMix(std::move(mixId), std::move(cancellable)));
}

fw::Task<std::optional<NamedRef>> ConcreteService::reactivateMix(std::string mixId, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->reactivateMix(std::move(mixId), std::move(cancellable)));
}

fw::Task<std::vector<NamedRef>> ConcreteService::customers(std::string orgId, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->customers(std::move(orgId), std::move(cancellable)));
}

fw::Task<void> ConcreteService::deleteCustomer(std::string customerId, fw::Cancellable cancellable) const {
  return holdingVoid(repository_, repository_->deleteCustomer(std::move(customerId), std::move(cancellable)));
}

fw::Task<std::vector<TruckOption>> ConcreteService::trucks(TruckQuery query, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->trucks(std::move(query), std::move(cancellable)));
}

fw::Task<std::vector<FleetPumpOption>> ConcreteService::pumps(PumpQuery query, fw::Cancellable cancellable) const {
  return holding(repository_, repository_->pumps(std::move(query), std::move(cancellable)));
}

}  // namespace app
