// The site providers: the repository they choose, the lists following their scope's
// revision, the page offsets, and no request without an organisation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/sites/dio_site_repository.h"
#include "data/sites/local_site_repository.h"
#include "data/sites/site_providers.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;

// The provider returns the repository interface, so the cast to the concrete class is what shows
// which one was chosen: a failed cast gives a null pointer and fails the expectation.
TEST(SiteProviders, TheRepositoryFollowsTheStore) {
  {
    // The inner scope destroys this rig before the second one is built, so the two setups never
    // exist side by side.
    DataRig rig;
    rig.withoutStore();
    EXPECT_TRUE(std::dynamic_pointer_cast<app::DioSiteRepository>(rig.container().read(app::siteRepositoryProvider)));
  }
  DataRig rig;
  rig.withStore();
  EXPECT_TRUE(std::dynamic_pointer_cast<app::LocalSiteRepository>(rig.container().read(app::siteRepositoryProvider)));
}

// Both a missing and an empty organisation must end in an empty list. The empty results alone
// would not prove it, since an unanswered request could look the same; the server's request log
// does.
TEST(SiteProviders, WithoutAnOrganisationNothingIsSent) {
  for (const OrgKey& org : {OrgKey(), OrgKey("")}) {
    DataRig rig;
    rig.withoutStore();
    EXPECT_TRUE(rig.settled(app::companySitesProvider(org)).empty());
    EXPECT_TRUE(rig.settled(app::constructionSitesProvider(org)).empty());
    EXPECT_TRUE(rig.settled(app::constructionSitesPageProvider({"", 1})).empty());
    EXPECT_TRUE(rig.settled(app::siteVehiclesProvider("")).empty());
    EXPECT_TRUE(rig.settled(app::siteMissionsProvider("")).empty());
    EXPECT_TRUE(rig.server.requests().empty());
  }
}

TEST(SiteProviders, PagesAskTheirOffset) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/construction-sites", LoopbackReply::json(200, R"({"sites": [{"id": "c"}]})"));
  struct Case {
    int page;
    const char* offset;
  };
  // Pages count from 1 and hold 50 sites, so the offset is (page - 1) * 50: page 1 starts at 0 and
  // page 3 at 100.
  for (const Case& c : std::vector<Case>{{1, "0"}, {3, "100"}}) {
    SCOPED_TRACE(c.page);
    // Forgets the previous page's request, so that the count of one and the index 0 below belong
    // to this page.
    rig.server.clearRequests();
    EXPECT_EQ(rig.settled(app::constructionSitesPageProvider({kOrg, c.page})).size(), 1u);
    ASSERT_EQ(rig.server.requests().size(), 1u);
    EXPECT_EQ(rig.server.requests()[0].queryValue("offset"), c.offset);
    EXPECT_EQ(rig.server.requests()[0].queryValue("limit"), "50");
  }
}

TEST(SiteProviders, ListsAreRecomputedWhenTheirScopeChanges) {
  DataRig rig;
  rig.withStore();
  // With the sync endpoints answering 503, no rows come from the server, and the list sizes below
  // depend only on the rows put in here.
  rig.server.on("*", "/api/v1/sync/*", LoopbackReply::json(503, "{}"));
  rig.putServerRow("companySites", {{"id", "s1"}, {"name", "One"}});
  rig.putServerRow("constructionSites", {{"id", "c1"}, {"name", "Pour"}});
  rig.markReady("companySites");
  rig.markReady("constructionSites");
  auto store = rig.openStore();
  EXPECT_EQ(rig.settled(app::companySitesProvider(kOrg)).size(), 1u);
  EXPECT_EQ(rig.settled(app::constructionSitesProvider(kOrg)).size(), 1u);

  rig.putServerRow("companySites", {{"id", "s2"}, {"name", "Two"}});
  rig.putServerRow("constructionSites", {{"id", "c2"}, {"name", "Pour 2"}});
  // Unchanged until the scope is announced.
  EXPECT_EQ(rig.settled(app::companySitesProvider(kOrg)).size(), 1u);
  rig.engine->notifyChanged({"companySites"});
  // This reads the provider's current state instead of settling it. While no value is there the
  // size counts as 0, so the wait goes on until the recomputed list holds both sites.
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    return rig.container()
               .read(app::companySitesProvider(kOrg))
               .valueOrNull()
               .value_or(std::vector<app::CompanySite>())
               .size() == 2;
  }));
  // The second construction site is already stored, but only companySites was announced. A size of
  // 2 here would mean that one scope's change also recomputes the lists of another.
  EXPECT_EQ(rig.settled(app::constructionSitesProvider(kOrg)).size(), 1u) << "another scope moved";
  rig.engine->notifyChanged({"constructionSites"});
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil(
      [&] { return rig.settled(app::constructionSitesProvider(kOrg)).size() == 2; }));
  // Neither the first reading nor the recomputing asked the server for company sites: the lists
  // came from the store.
  EXPECT_EQ(rig.requestsUnder("/api/v1/company-sites"), 0u);
}
