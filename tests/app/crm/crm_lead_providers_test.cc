// The lead and activity providers over a real encrypted store with the server out of
// reach: a lead added offline gets a local id, is listed and counts as pending until the
// server has accepted it (without a store or organisation nothing is pending); an activity
// written offline reaches the call-backs and the inbox on the next revision.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/crm/crm_follow_up_providers.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"

using namespace shared_data;

namespace {

// Answers the permission check with true for "crm.manage" and false for every other key, so the
// providers see a user who holds that one right. The store is the only thing a test chooses; the
// network is down either way.
struct OfflineLeadsRig : DataRig {
  explicit OfflineLeadsRig(bool store = true) {
    goOffline();
    if (store)
      withStore();
    else
      withoutStore();
    extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [](fw::Ref&, const std::string& key) { return key == "crm.manage"; }));
  }
  // Leaving the argument out means kOrg, while passing nullopt asks for no organisation at all.
  // Each call reads the provider anew, which lets waitUntil poll it.
  std::set<std::string> pending(std::optional<std::string> orgId = kOrg) {
    return settled(app::crmPendingLeadIdsProvider(std::move(orgId)));
  }
};

}  // namespace

TEST(CrmLeadProviders, ALeadAddedOfflineIsListedAndPendingUntilAccepted) {
  {
    // The block ends this rig's life before the one with a store is built.
    OfflineLeadsRig rig(false);
    EXPECT_TRUE(rig.pending().empty()) << "no store";
  }
  OfflineLeadsRig rig;
  std::shared_ptr<app::LocalStore> store = rig.openStore();
  rig.markReady("crmLeads");
  rig.markReady("crmActivities");
  EXPECT_TRUE(rig.pending(std::nullopt).empty());
  EXPECT_TRUE(rig.pending(std::string()).empty());
  std::shared_ptr<const app::CrmRepository> repository = rig.container().read(app::crmRepositoryProvider);
  const app::CrmLead created =
      rig.run(repository->createLead(Json{{"name", "Walk-in customer"}, {"phone", "0550 12 34 56"}}));
  ASSERT_FALSE(created.id.empty());
  EXPECT_EQ(created.status, "new");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.pending().count(created.id) == 1; }));
  // The search text runs across a space of the stored number: "0550 12 34 56" is 0550123456
  // without its spaces, and 55012 starts at its second digit.
  const auto listed = rig.settled(app::crmLeadsProvider(app::CrmLeadsKey{kOrg, std::string("55012"), std::nullopt}));
  ASSERT_EQ(listed.size(), 1u) << "found by its phone digits";
  EXPECT_EQ(listed[0].id, created.id);

  // Plays the server's acceptance: the lead stays in the table and only its origin changes. As
  // this goes straight to the table, wrote() then names the scope so that the pending set is read
  // again.
  rig.onStore([id = created.id](fw::Connection& c) { app::RowTables::setRowOrigin(c, "crmLeads", id); });
  store->wrote("crmLeads");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.pending().empty(); })) << "accepted";
}

TEST(CrmFollowUpProviders, AnActivityWrittenOfflineReachesCallBacksAndInboxOnTheRevision) {
  OfflineLeadsRig rig;
  std::shared_ptr<app::LocalStore> store = rig.openStore();
  rig.markReady("crmActivities");
  const std::optional<std::string> org = kOrg;
  // Both providers answer once while the table is empty, so what they show later must come from
  // the revision and not from a first read.
  EXPECT_TRUE(rig.settled(app::crmFollowUpsProvider(org)).empty());
  EXPECT_TRUE(rig.settled(app::crmThreadsProvider(app::CrmThreadsKey{std::nullopt, false, org})).empty());
  rig.onStore([](fw::Connection& c) {
    // An activity with a dueAt and no doneAt is an open call-back. It names a customer and no
    // lead, which is why its thread is keyed "c:c1".
    app::RowTables::putLocalRow(c, "crmActivities", "a1",
                                Json{{"id", "a1"}, {"customerId", "c1"}, {"kind", "call"},
                                     {"occurredAt", "2027-01-10T09:00:00Z"}, {"dueAt", "2027-01-11T07:00:00Z"}});
  });
  store->wrote("crmActivities");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
      [&] { return rig.settled(app::crmFollowUpsProvider(org)).size() == 1; }));
  const auto threads = rig.settled(app::crmThreadsProvider(app::CrmThreadsKey{std::nullopt, false, org}));
  ASSERT_EQ(threads.size(), 1u) << "without a refresh";
  EXPECT_EQ(threads[0].key, "c:c1");
  EXPECT_EQ(rig.requestsUnder("/api/v1/crm"), 0u) << "all from the store";
}
