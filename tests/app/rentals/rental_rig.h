#pragma once

#include <string>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"

namespace rental_test {

// Sets a rig of the rental screens up without a store, signed in to kOrg holding
// `permissions`, in `language`.
inline void signIn(shared_data::DataRig& rig, std::vector<std::string> permissions, std::string language) {
  rig.withoutStore();
  app::OrgMembership member;
  member.orgId = shared_data::kOrg;
  member.organization.id = shared_data::kOrg;
  member.permissions = std::move(permissions);
  rig.extraOverrides.push_back(
      app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
  rig.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::move(language)));
}

}  // namespace rental_test
