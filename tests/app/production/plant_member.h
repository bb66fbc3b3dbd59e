#pragma once

#include <string>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"

namespace plant_testing {

// `rig` as a member of kOrg holding `rights`, in English, without the offline store.
inline void joinPlant(shared_data::DataRig& rig, std::vector<std::string> rights) {
  app::OrgMembership m;
  m.orgId = shared_data::kOrg;
  m.organization.id = shared_data::kOrg;
  m.permissions = std::move(rights);
  rig.withoutStore();
  rig.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
  rig.extraOverrides.push_back(
      app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
  rig.extraOverrides.push_back(
      app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(shared_data::kOrg)));
}

}  // namespace plant_testing
