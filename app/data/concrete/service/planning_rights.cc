/*
 * Answers yes-or-no questions about planning by combining permission keys of the organisation and,
 * for some rights, other rights from the same group. Each provider passes its alternatives to
 * anyOf, which watches them through the provider's own ref, so a change in a watched permission
 * recomputes the right and whatever is built on it. Rights that refer to others must not form a
 * circle, since each would then wait on itself.
 */
#include "data/concrete/service/planning_rights.h"

#include <state/ref.h>

#include <initializer_list>
#include <variant>

#include "data/orgs/org_providers.h"

namespace app {

namespace {

// One alternative of a right: a permission key, or another right.
using Alternative = std::variant<const char*, const fw::Provider<bool>*>;

// Watches only as far as the first alternative that holds; later ones are not watched in that run.
// If that one is later lost, the right is recomputed and the look goes on further. With no
// alternatives the answer is false.
bool anyOf(fw::Ref& ref, std::initializer_list<Alternative> alternatives) {
  for (const Alternative& alternative : alternatives) {
    const bool holds = std::holds_alternative<const char*>(alternative)
                           ? ref.watch(hasOrgPermissionProvider(std::get<const char*>(alternative)))
                           : ref.watch(*std::get<const fw::Provider<bool>*>(alternative));
    if (holds) return true;
  }
  return false;
}

}  // namespace

const fw::Provider<bool> canManagePlanOrdersProvider([](fw::Ref& ref) { return anyOf(ref, {"planning.manage"}); });
const fw::Provider<bool> canViewPlanningProvider([](fw::Ref& ref) {
  return anyOf(ref, {"planning.read", "deliveries.read_assigned", "concrete.requests.read_own"});
});
// Builds on the manage right rather than repeating its key, so a new alternative there reaches
// this right as well.
const fw::Provider<bool> canRequestPlanningProvider([](fw::Ref& ref) {
  return anyOf(ref, {"concrete.requests.create", &canManagePlanOrdersProvider});
});
const fw::Provider<bool> canApprovePlanProvider([](fw::Ref& ref) { return anyOf(ref, {"planning.schedule"}); });
const fw::Provider<bool> canReadConcreteCatalogueProvider([](fw::Ref& ref) {
  return anyOf(ref, {"planning.read", "planning.manage"});
});
const fw::Provider<bool> canManageDeliveriesProvider([](fw::Ref& ref) { return anyOf(ref, {"deliveries.manage"}); });
// For a user with "deliveries.manage" but not "deliveries.allocate", the first look fails, the
// second asks canManageDeliveriesProvider, and the answer is true.
const fw::Provider<bool> canAllocateTripsProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.allocate", &canManageDeliveriesProvider});
});
const fw::Provider<bool> canExecuteTripsProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.execute", &canManageDeliveriesProvider});
});
const fw::Provider<bool> canReadDeliveriesProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.read", "deliveries.read_assigned"});
});
const fw::Provider<bool> canExecuteAssignedTripsProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.execute_assigned", "deliveries.read_assigned", &canReadDeliveriesProvider});
});
const fw::Provider<bool> canMarkDeliveredProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.mark_delivered"});
});
const fw::Provider<bool> canCorrectDeliveriesProvider([](fw::Ref& ref) { return anyOf(ref, {"deliveries.correct"}); });
const fw::Provider<bool> canOverrideDeliveriesProvider([](fw::Ref& ref) {
  return anyOf(ref, {"deliveries.override"});
});
const fw::Provider<bool> canAddMixProvider([](fw::Ref& ref) {
  return anyOf(ref, {"planning.manage", "plant.manage"});
});

}  // namespace app
