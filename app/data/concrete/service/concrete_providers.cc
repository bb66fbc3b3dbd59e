/*
 * Wires the concrete data into the state container: the API client and the local store choose a
 * repository, the service wraps it, and provider families read through one or the other, one
 * cached result per key. What a provider watches decides when it is recomputed, so the scope
 * revisions and the repository drive most rereads. The refresh functions at the end drop cached
 * results after a write. A trip's rights are worked out from its status, the user's driver and the
 * watched permissions.
 */
#include "data/concrete/service/concrete_providers.h"

#include <glibmm/datetime.h>
#include <state/family_arg.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/data/local_concrete_repository.h"
#include "data/concrete/service/planning_rights.h"
#include "data/dispatch/plan_rules.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"

std::size_t std::hash<app::MixCatalogueKey>::operator()(const app::MixCatalogueKey& key) const {
  // Covers both fields that equality compares, so equal keys hash alike.
  return fw::hashValues(key.includeInactive, key.orgId);
}

std::size_t std::hash<app::ConcreteTrip>::operator()(const app::ConcreteTrip& trip) const {
  // The extra has_value() separates an absent driver from an empty id. An absent and an empty
  // vehicle hash alike, which is allowed: a collision costs time, and equality still tells the
  // keys apart.
  return fw::hashValues(trip.id, trip.requestId, trip.tripNumber, trip.status, trip.plannedVolumeM3,
                        trip.vehicleId.value_or(""), trip.driverId.value_or(""), trip.driverId.has_value());
}

namespace app {

namespace {

using Service = std::shared_ptr<ConcreteService>;
using Repository = std::shared_ptr<ConcreteRepository>;

void watchPlanScopes(fw::Ref& ref) {
  // The revisions' values are not used; watching them is what ties the calling provider to order
  // and trip changes.
  ref.watch(scopeRevisionProvider("concreteOrders"));
  ref.watch(scopeRevisionProvider("concreteTrips"));
}

// The provider's computations hold the service or the repository for as long as they run.
fw::Task<PlanDay> dayOf(Service service, PlanDayRequest request, fw::Cancellable cancellable) {
  // The parameters are taken by value so that they live in the coroutine's frame: a reference to
  // the family's key could dangle once the provider's function has returned. The same holds for
  // the helpers below.
  auto reading = service->day(std::move(request), std::move(cancellable));
  co_return co_await reading;
}

fw::Task<PlanOrderDetail> orderOf(Repository repository, std::string orderId, fw::Cancellable cancellable) {
  auto reading = repository->order(std::move(orderId), std::move(cancellable));
  co_return co_await reading;
}

fw::Task<TripJournal> journalOf(Repository repository, std::string tripId, fw::Cancellable cancellable) {
  auto reading = repository->tripHistory(std::move(tripId), std::move(cancellable));
  co_return co_await reading;
}

fw::Task<std::vector<NamedRef>> mixesOf(Service service, std::string orgId, bool includeInactive,
                                        fw::Cancellable cancellable) {
  // Goes through the service, which answers an empty organisation id with an empty list without
  // asking the repository.
  auto reading = service->mixes(std::move(orgId), includeInactive, std::move(cancellable));
  co_return co_await reading;
}

fw::Task<std::vector<NamedRef>> customersOf(Repository repository, std::string orgId, fw::Cancellable cancellable) {
  // Asks the repository directly, so an empty organisation id is passed on as it is.
  auto reading = repository->customers(std::move(orgId), std::move(cancellable));
  co_return co_await reading;
}

fw::Task<std::vector<TruckOption>> trucksOf(Repository repository, TruckQuery query, fw::Cancellable cancellable) {
  auto reading = repository->trucks(std::move(query), std::move(cancellable));
  co_return co_await reading;
}

fw::Task<std::vector<FleetPumpOption>> pumpsOf(Repository repository, PumpQuery query, fw::Cancellable cancellable) {
  auto reading = repository->pumps(std::move(query), std::move(cancellable));
  co_return co_await reading;
}

}  // namespace

const fw::Provider<std::shared_ptr<ConcreteRepository>> concreteRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<ConcreteRepository> {
      std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
      // Both are watched before the branch, so that opening or closing the store rebuilds the
      // repository whichever kind was returned last.
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      if (!store) return std::make_shared<DioConcreteRepository>(api);
      // The local repository receives a REST one of its own besides the store. The clock is passed
      // as a function so that the time is read when it is called, not fixed when the provider is
      // built.
      return std::make_shared<LocalConcreteRepository>(store, api, std::make_shared<DioConcreteRepository>(api),
                                                       [] { return Glib::DateTime::create_now_local(); });
    });

const fw::Provider<std::shared_ptr<ConcreteService>> concreteServiceProvider([](fw::Ref& ref) {
  return std::make_shared<ConcreteService>(ref.watch(concreteRepositoryProvider));
});

const fw::FutureProviderFamily<PlanDay, PlanDayRequest> planDayProvider(
    [](fw::Ref& ref, const PlanDayRequest& request) {
      // Must be watched inside the computation: without it a local write would leave the cached
      // day as it was.
      watchPlanScopes(ref);
      return dayOf(ref.watch(concreteServiceProvider), request, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<PlanOrderDetail, std::string> planOrderProvider(
    [](fw::Ref& ref, const std::string& orderId) {
      watchPlanScopes(ref);
      return orderOf(ref.watch(concreteRepositoryProvider), orderId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<TripJournal, std::string> tripJournalProvider(
    [](fw::Ref& ref, const std::string& tripId) {
      // Watches the repository alone, so a change to the trip does not by itself reread a cached
      // journal; none of the refresh functions below drops it either.
      return journalOf(ref.watch(concreteRepositoryProvider), tripId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<NamedRef>, std::string> concreteMixesProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      ref.watch(scopeRevisionProvider("concreteMixes"));
      return mixesOf(ref.watch(concreteServiceProvider), orgId, false, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<NamedRef>, MixCatalogueKey> concreteMixCatalogueProvider(
    [](fw::Ref& ref, const MixCatalogueKey& key) {
      ref.watch(scopeRevisionProvider("concreteMixes"));
      // With includeInactive false this asks for the same list as concreteMixesProvider but caches
      // it separately, which is why the mix refreshes below drop both.
      return mixesOf(ref.watch(concreteServiceProvider), key.orgId, key.includeInactive, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<NamedRef>, std::string> concreteCustomersProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      ref.watch(scopeRevisionProvider("customers"));
      return customersOf(ref.watch(concreteRepositoryProvider), orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<TruckOption>, TruckQuery> concreteTrucksProvider(
    [](fw::Ref& ref, const TruckQuery& query) {
      return trucksOf(ref.watch(concreteRepositoryProvider), query, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<FleetPumpOption>, PumpQuery> concretePumpsProvider(
    [](fw::Ref& ref, const PumpQuery& query) {
      return pumpsOf(ref.watch(concreteRepositoryProvider), query, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::ProviderFamily<std::optional<std::string>, std::optional<std::string>> myDriverIdProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) -> std::optional<std::string> {
      const std::optional<std::string> userId = ref.watch(authProvider).userId;
      // Leaves before the drivers are watched, so no driver list is requested without an
      // organisation and a user. It also ensures a non-empty user id for the comparison below,
      // which a driver linked to nobody cannot match.
      if (!orgId || orgId->empty() || !userId || userId->empty()) return std::nullopt;
      const auto drivers = ref.watch(driversProvider(orgId));
      // An error counts as no driver even if a value is held beside it.
      if (!drivers.hasValue() || drivers.hasError()) return std::nullopt;
      for (const Driver& driver : drivers.requireValue())
        if (driver.userId == userId) return driver.id;
      return std::nullopt;
    },
    fw::Lifespan::keepAlive);

const fw::ProviderFamily<TripCapabilities, ConcreteTrip> tripCapabilitiesProvider(
    [](fw::Ref& ref, const ConcreteTrip& trip) -> TripCapabilities {
      // Returns with every right false and before anything is watched, so a finished trip is not
      // recomputed when permissions change.
      if (isTerminalTrip(trip.status)) return {};
      const std::optional<std::string> myDriverId = ref.watch(myDriverIdProvider(ref.watch(effectiveOrgIdProvider)));
      // The has_value() test is needed because two absent ids compare equal: without it a user
      // with no driver would own every unassigned trip.
      const bool own = myDriverId.has_value() && myDriverId == trip.driverId;
      const bool planned = trip.status == "planned";
      TripCapabilities capabilities;
      capabilities.canAdvance =
          ref.watch(canExecuteTripsProvider) || (own && ref.watch(canExecuteAssignedTripsProvider));
      capabilities.canEdit = planned && ref.watch(canAllocateTripsProvider);
      // Reads canAdvance, so it has to come after it. A trip that is neither planned nor terminal
      // can thus be cancelled by its own driver holding the assigned right, while canEdit stays
      // false.
      capabilities.canCancel = planned ? ref.watch(canAllocateTripsProvider) : capabilities.canAdvance;
      return capabilities;
    },
    fw::Lifespan::keepAlive);

// Given no key, the invalidation covers the whole family: the function is not told which day the
// new order falls on.
void refreshAfterOrderCreated(fw::ProviderContainer& container) { container.invalidate(planDayProvider); }

void refreshAfterOrderEdited(fw::ProviderContainer& container, const std::string& orderId) {
  // Every day is dropped, as an edit may move the order from one day to another.
  container.invalidate(planDayProvider);
  container.invalidate(planOrderProvider(orderId));
}

void refreshAfterOrderDuplicated(fw::ProviderContainer& container) { container.invalidate(planDayProvider); }

void refreshAfterOrderAction(fw::ProviderContainer& container, const std::string& orderId) {
  container.invalidate(planOrderProvider(orderId));
  container.invalidate(planDayProvider);
}

void refreshAfterDeliveryOutcome(fw::ProviderContainer& container, const std::string& orderId) {
  // Drops the order's detail alone; cached days are left as they are.
  container.invalidate(planOrderProvider(orderId));
}

void refreshAfterTripWrite(fw::ProviderContainer& container, const std::string& orderId) {
  container.invalidate(planOrderProvider(orderId));
  container.invalidate(planDayProvider);
}

void refreshAfterDeliveryNoteSaved(fw::ProviderContainer& container) {
  // No order id is passed in, so the details of all orders are dropped.
  container.invalidate(planOrderProvider);
  container.invalidate(planDayProvider);
}

void refreshAfterMixCreated(fw::ProviderContainer& container) {
  // No organisation is passed in, so both mix families are dropped whole.
  container.invalidate(concreteMixesProvider);
  container.invalidate(concreteMixCatalogueProvider);
}

void refreshAfterMixStatusChanged(fw::ProviderContainer& container, const std::string& orgId) {
  // The catalogue is dropped for all keys, since an organisation can have two entries there, with
  // and without inactive mixes. The active list has one entry per organisation, so the id is
  // enough.
  container.invalidate(concreteMixCatalogueProvider);
  container.invalidate(concreteMixesProvider(orgId));
}

}  // namespace app
