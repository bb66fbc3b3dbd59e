/*
 * Wires the quality client and its four reads into the state container. Each read watches the
 * client provider, which in turn watches the API provider, and passes on its ref's cancellable so
 * that the request is tied to that provider.
 */
#include "data/quality/quality_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

// A coroutine, so that the branch without an organisation returns the same task type as the
// request does.
fw::Task<std::vector<NonConformity>> noNonConformities() { co_return std::vector<NonConformity>{}; }

}  // namespace

const fw::Provider<std::shared_ptr<const NcApi>> ncApiProvider([](fw::Ref& ref) {
  return std::make_shared<const NcApi>(ref.watch(apiProvider));
});

const fw::FutureProvider<std::vector<NonConformity>> nonConformitiesProvider(
    [](fw::Ref& ref) {
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      // An empty organisation id counts as none, so no request goes out with a blank "orgId".
      if (!orgId || orgId->empty()) return noNonConformities();
      return ref.watch(ncApiProvider)->nonConformities(*orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<NcDetail, std::string> nonConformityProvider([](fw::Ref& ref, const std::string& id) {
  return ref.watch(ncApiProvider)->nonConformity(id, ref.cancellable());
});

const fw::FutureProvider<std::vector<QualityComplaint>> clientComplaintsProvider(
    [](fw::Ref& ref) { return ref.watch(ncApiProvider)->clientComplaints(ref.cancellable()); },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<QualityComplaint, std::string> clientComplaintProvider([](fw::Ref& ref,
                                                                                         const std::string& id) {
  return ref.watch(ncApiProvider)->clientComplaint(id, ref.cancellable());
});

}  // namespace app
