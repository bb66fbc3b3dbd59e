#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"

// The signed-in user of the concrete screens' tests: a member of the rig's organisation
// with these rights, in this language. Before the container is made.
inline void joinConcreteOrg(shared_data::DataRig& rig, std::vector<std::string> permissions,
                            std::string language = "en") {
  app::OrgMembership member;
  member.orgId = shared_data::kOrg;
  member.organization.id = shared_data::kOrg;
  member.permissions = std::move(permissions);
  rig.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::move(language)));
  rig.extraOverrides.push_back(
      app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
}
