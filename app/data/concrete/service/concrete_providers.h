#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>
#include <state/provider_container.h>
#include <state/ref.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_repository.h"
#include "data/concrete/service/concrete_service.h"

namespace app {

// The mix catalogue of an organisation, with or without the retired mixes.
struct MixCatalogueKey {
  bool includeInactive = false;
  std::string orgId;

  bool operator==(const MixCatalogueKey&) const = default;
};

// What the signed-in user may do with one trip.
struct TripCapabilities {
  bool canAdvance = false;
  bool canEdit = false;
  bool canCancel = false;

  bool operator==(const TripCapabilities&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::MixCatalogueKey> {
  std::size_t operator()(const app::MixCatalogueKey& key) const;
};
template <>
struct std::hash<app::ConcreteTrip> {
  std::size_t operator()(const app::ConcreteTrip& trip) const;
};

// The concrete providers. All are kept for the life of the container. The day and the
// order follow the revisions of "concreteOrders" and "concreteTrips", the two mix lists
// that of "concreteMixes", the customers that of "customers": a local write or a pull
// recomputes them without anyone invalidating them. The journal, trucks and pumps follow
// no revision.
namespace app {

// The local-first repository while a store is open, the REST one otherwise; rebuilt
// whenever the API client or the store changes, and the service with it. Screens and
// sheets write through the repository; the service holds the day's and the mixes' rules.
extern const fw::Provider<std::shared_ptr<ConcreteRepository>> concreteRepositoryProvider;
extern const fw::Provider<std::shared_ptr<ConcreteService>> concreteServiceProvider;

extern const fw::FutureProviderFamily<PlanDay, PlanDayRequest> planDayProvider;
extern const fw::FutureProviderFamily<PlanOrderDetail, std::string> planOrderProvider;
extern const fw::FutureProviderFamily<TripJournal, std::string> tripJournalProvider;
// The active mixes of an organisation.
extern const fw::FutureProviderFamily<std::vector<NamedRef>, std::string> concreteMixesProvider;
extern const fw::FutureProviderFamily<std::vector<NamedRef>, MixCatalogueKey> concreteMixCatalogueProvider;
extern const fw::FutureProviderFamily<std::vector<NamedRef>, std::string> concreteCustomersProvider;
extern const fw::FutureProviderFamily<std::vector<TruckOption>, TruckQuery> concreteTrucksProvider;
extern const fw::FutureProviderFamily<std::vector<FleetPumpOption>, PumpQuery> concretePumpsProvider;

// The signed-in user's driver in the organisation: the first of its drivers linked to
// the user (the drivers count as none while they load or when they fail); none without
// an organisation or a signed-in user.
extern const fw::ProviderFamily<std::optional<std::string>, std::optional<std::string>> myDriverIdProvider;

// A terminal trip allows nothing. Otherwise a trip may be advanced with the right to run
// trips, or when it is the user's own with the right to run assigned ones; edited when it
// is planned and the user may allocate; cancelled as it may be allocated while planned,
// else as it may be advanced.
extern const fw::ProviderFamily<TripCapabilities, ConcreteTrip> tripCapabilitiesProvider;

// What the screens invalidate after a successful write, one function per kind of write.
void refreshAfterOrderCreated(fw::ProviderContainer& container);
void refreshAfterOrderEdited(fw::ProviderContainer& container, const std::string& orderId);
void refreshAfterOrderDuplicated(fw::ProviderContainer& container);
// Cancelling, approving or declining an order, and every trip action of the order screen.
void refreshAfterOrderAction(fw::ProviderContainer& container, const std::string& orderId);
void refreshAfterDeliveryOutcome(fw::ProviderContainer& container, const std::string& orderId);
// Adding, assigning or editing a trip in the delivery sheet.
void refreshAfterTripWrite(fw::ProviderContainer& container, const std::string& orderId);
void refreshAfterDeliveryNoteSaved(fw::ProviderContainer& container);
void refreshAfterMixCreated(fw::ProviderContainer& container);
void refreshAfterMixStatusChanged(fw::ProviderContainer& container, const std::string& orgId);

}  // namespace app
