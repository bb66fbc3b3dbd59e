/*
 * Reconciles the chosen organisation with the loaded memberships; it only computes an answer and
 * leaves the selection as it is.
 */
#include "data/orgs/validated_org_id.h"

#include <state/ref.h>
#include <algorithm>

#include "data/orgs/org_providers.h"

namespace app {

std::optional<std::string> validatedOrgId(fw::Ref& ref) {
  // Both watches run before the first return, so a change in either one re-evaluates whichever
  // rule applied.
  const auto chosen = ref.watch(selectedOrgProvider);
  const auto memberships = ref.watch(orgsProvider).valueOrNull();
  if (!memberships) return chosen;
  if (memberships->empty()) return std::nullopt;
  if (chosen && !chosen->empty() &&
      std::any_of(memberships->begin(), memberships->end(), [&](const OrgMembership& m) { return m.orgId == *chosen; }))
    return chosen;
  return memberships->front().orgId;
}

const fw::Provider<std::optional<std::string>> validatedOrgIdProvider([](fw::Ref& ref) { return validatedOrgId(ref); });

}  // namespace app
