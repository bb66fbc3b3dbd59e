#include "data/production/production_api.h"

#include <state/ref.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

ProductionApi::ProductionApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId)
    : api_(std::move(api)), orgId_(std::move(orgId)) {}

const fw::Provider<std::shared_ptr<ProductionApi>> productionApiProvider([](fw::Ref& ref) {
  return std::make_shared<ProductionApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

}  // namespace app
