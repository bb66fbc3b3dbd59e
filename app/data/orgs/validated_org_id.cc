#include "data/orgs/validated_org_id.h"

#include <state/ref.h>

#include "data/orgs/org_providers.h"
#include "data/orgs/org_rules.h"

namespace app {

std::optional<std::string> validatedOrgId(fw::Ref& ref) {
  const auto chosen = ref.watch(selectedOrgProvider);
  const auto memberships = ref.watch(orgsProvider).valueOrNull();
  if (!memberships) return chosen && !chosen->empty() ? chosen : std::nullopt;
  if (memberships->empty()) return std::nullopt;
  return effectiveOrgIdOf(*memberships, chosen);
}

const fw::Provider<std::optional<std::string>> validatedOrgIdProvider([](fw::Ref& ref) { return validatedOrgId(ref); });

}  // namespace app
