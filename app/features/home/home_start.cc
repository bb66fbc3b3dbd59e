/*
 * Picks the home tab's start screen through a chain of early returns, so the order of the tests
 * decides between members who satisfy several: a driver who may also open "/vehicles" still gets
 * the driver's day.
 */
#include "features/home/home_start.h"

#include <state/ref.h>

#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

HomeStart homeStartFor(fw::Ref& ref) {
  // Without a value yet, the empty-list test is skipped and the role and permission tests decide.
  const auto memberships = ref.watch(orgsProvider).valueOrNull();
  if (memberships && memberships->empty()) return HomeStart::dashboard;
  if (ref.watch(isDriverMemberProvider)) return HomeStart::driverDay;
  if (canOpenRoute(ref, "/more/plan") && ref.watch(hasOrgPermissionProvider("planning.read")) &&
      !ref.watch(hasOrgPermissionProvider("vehicles.update")))
    return HomeStart::plan;
  if (canOpenRoute(ref, "/vehicles")) return HomeStart::dashboard;
  if (canOpenRoute(ref, "/more/installations")) return HomeStart::installations;
  return HomeStart::more;
}

}  // namespace app
