#pragma once

#include <string>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/orgs/org_providers.h"

namespace production_test {

// The composition root of the production tests over a scripted backend, without a store:
// signed in, in `language`, a member of kOrg unless `withOrg` is false, holding the route
// keys `held`.
struct BoardRig : shared_data::DataRig {
  explicit BoardRig(bool withOrg = true, std::string language = "en", std::vector<std::string> held = {}) {
    withoutStore();
    std::vector<app::OrgMembership> orgs;
    if (withOrg) {
      app::OrgMembership member;
      member.orgId = shared_data::kOrg;
      member.organization.id = shared_data::kOrg;
      orgs.push_back(member);
    }
    extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data(orgs)));
    extraOverrides.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    app::RouteAccess access;
    access.heldKeys = std::move(held);
    extraOverrides.push_back(app::routeAccessProvider.overrideWithValue(access));
  }
};

}  // namespace production_test
