#include "data/supply/flow_providers.h"

#include <state/ref.h>

#include "data/orgs/org_providers.h"
#include "data/supply/supply_providers.h"

namespace app::supply {

namespace {

// The client, after subscribing the load to the organisation in force: an open list or
// form must never act on another organisation's request.
std::shared_ptr<const SupplyApi> clientFor(fw::Ref& ref) {
  ref.watch(effectiveOrgIdProvider);
  return ref.read(supplyApiProvider);
}

}  // namespace

const fw::FutureProviderFamily<std::vector<PurchaseRequest>, std::string> requestsByStatusProvider(
    [](fw::Ref& ref, const std::string& statuses) {
      return clientFor(ref)->requests({.mine = false, .awaitingMyApproval = false, .status = statuses},
                                      ref.cancellable());
    });

const fw::FutureProviderFamily<std::vector<ShopVisit>, std::string> shopVisitsProvider(
    [](fw::Ref& ref, const std::string& requestId) {
      return clientFor(ref)->shopVisits(requestId, ref.cancellable());
    });

}  // namespace app::supply
