#pragma once

#include <state/provider.h>

// The planning rights of the signed-in user in the effective organisation. Screens watch
// these, never the permission keys. Each alternative is looked at left to right and the
// first that holds ends the look.
namespace app {

extern const fw::Provider<bool> canViewPlanningProvider;
extern const fw::Provider<bool> canRequestPlanningProvider;
extern const fw::Provider<bool> canManagePlanOrdersProvider;
extern const fw::Provider<bool> canApprovePlanProvider;
extern const fw::Provider<bool> canReadConcreteCatalogueProvider;
extern const fw::Provider<bool> canManageDeliveriesProvider;
extern const fw::Provider<bool> canAllocateTripsProvider;
extern const fw::Provider<bool> canExecuteTripsProvider;
extern const fw::Provider<bool> canReadDeliveriesProvider;
extern const fw::Provider<bool> canExecuteAssignedTripsProvider;
extern const fw::Provider<bool> canMarkDeliveredProvider;
extern const fw::Provider<bool> canCorrectDeliveriesProvider;
extern const fw::Provider<bool> canOverrideDeliveriesProvider;

}  // namespace app

namespace app {

// Whether the user may create a concrete mix: "planning.manage", else "plant.manage".
extern const fw::Provider<bool> canAddMixProvider;

}  // namespace app
