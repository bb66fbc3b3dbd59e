#pragma once

#include <async/task.h>
#include <http/http_exception.h>
#include <http/url_encoding.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/api/guard_api.h"
#include "data/concrete/domain/concrete_repository.h"
#include "data/concrete/domain/delivery_failure.h"

namespace app {

class KavriApi;

// The REST implementation of the concrete repository: every operation is one request
// through the shared API client (paths under its base path, JSON bodies and answers, its
// token, time-outs and single refresh), and the repository adds no header of its own. It
// holds the API client and nothing else, so concurrent calls do not interact.
//
// Every id goes into its path as one encoded segment; an empty, "." or ".." id fails the
// task with std::invalid_argument before anything is sent. Answers with missing parts
// never fail: the records' defaults apply. An operation whose organisation is empty
// sends nothing and answers the empty day or an empty list at once.
class DioConcreteRepository : public ConcreteRepository {
 public:
  explicit DioConcreteRepository(std::shared_ptr<KavriApi> api);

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

 private:
  std::shared_ptr<KavriApi> api_;
};

// The failure that a refusal or a transport failure of the HTTP client becomes: the
// body's "message", else its "error", as the message; for a 409 with an object body also
// the validation issues, the override flag, the conflicting trip, the error code and the
// time limit's minutes. A failure without an answer has no message and no details.
DeliveryFailure deliveryFailureFrom(const fw::HttpException& failure);

// Awaits the request and the reading of its answer; a failure of the HTTP client is
// thrown as deliveryFailureFrom of it, any other error passes unchanged.
template <class T>
fw::Task<T> guardDelivery(fw::Task<T> call) {
  return rethrowHttpFailure(std::move(call), &deliveryFailureFrom);
}

// A day's answer: "requests" and "trips" when they are lists, each element through its
// record's reader, and "summary"; an answer that is not an object counts as an empty one.
PlanDay planDayFrom(const fw::Json& answer);

// A trip write's answer: "trip" and "aggregates", each with its reader's defaults when
// missing; an answer that is not an object counts as an empty one.
TripWriteResult concreteWriteResult(const fw::Json& answer);

// The query of the listed keys in order, a key whose value is none left out; no
// parameters at all when none is left.
fw::QueryParameters queryOf(const std::vector<std::pair<std::string, std::optional<std::string>>>& keys);

}  // namespace app
