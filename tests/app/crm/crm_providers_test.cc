// The CRM's providers against a loopback server and, for the unsent activities, over a
// real encrypted store: who may use and manage, what is sent without access, one cache
// entry and request per search text, reloads on a revision, the repository following the
// store and the user id read afresh.
#include <gtest/gtest.h>
#include <state/state_provider.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/crm/crm_providers.h"
#include "data/crm/dio_crm_repository.h"
#include "data/crm/local_crm_repository.h"
#include "data/orgs/org_providers.h"

using namespace shared_data;

namespace {

// Stands in for the signed-in user's id. It starts as "u-1", and a test can change it through its
// notifier while the container lives, which a fixed override value would not allow.
const fw::StateProvider<std::optional<std::string>> userIdSwitch([](fw::Ref&) {
  return std::optional<std::string>("u-1");
});

// Sets up one container with chosen rights, with or without a local store, and a server that knows
// the client list and record routes. The overrides and handlers are registered here, before a test
// first reads a provider.
struct ProvidersRig : DataRig {
  explicit ProvidersRig(std::set<std::string> held = {"crm.read"}, bool store = false, bool counting = true)
      : rights(std::move(held)) {
    if (store)
      withStore();
    else
      withoutStore();
    // The lambda reads the rights through this, so the rig must stay at one address while its
    // container is in use. Keys match exactly: "crm.manage" does not also grant "crm.read" here,
    // so any such implication has to come from the provider under test.
    extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    extraOverrides.push_back(app::crmMyIdProvider.overrideWith([](fw::Ref& ref) { return ref.watch(userIdSwitch); }));
    (void)counting;
    // The answer ignores the search text, so tests tell searches apart by the requests recorded
    // and not by the clients returned.
    server.on("GET", "/api/v1/crm/clients", [](const RecordedRequest&) {
      return LoopbackReply::json(200, R"({"clients":[{"id":"c1","name":"A"}]})");
    });
    // Echoes the last path segment as the client's id: a request for /clients/c9 answers with id
    // "c9". A record can thus be matched to the id that was asked for.
    server.on("GET", "/api/v1/crm/clients/*", [](const RecordedRequest& r) {
      const std::string id = r.path.substr(r.path.rfind('/') + 1);
      return LoopbackReply::json(200, nlohmann::json{{"client", {{"id", id}, {"name", "A"}}}}.dump());
    });
  }
  std::vector<std::string> searches() const {
    std::vector<std::string> out;
    for (const auto& r : requestsTo("GET", "/api/v1/crm/clients")) out.push_back(r.queryValue("search").value_or("<none>"));
    return out;
  }
  // The trailing slash keeps list requests out of this count, so only record requests add to it.
  std::size_t records() const { return requestsUnder("/api/v1/crm/clients/"); }
  std::vector<app::CrmClient> list(std::optional<std::string> search) {
    return settled(app::crmClientsProvider(app::CrmClientsKey{kOrg, std::move(search)}));
  }

  std::set<std::string> rights;
};

}  // namespace

TEST(CrmProviders, PermissionsDecideUseManageAndWhatIsSent) {
  struct Case {
    std::set<std::string> held;
    bool use, manage;
  };
  // Managing implies use, reading alone does not allow managing, and a right from another area
  // gives neither.
  const Case cases[] = {
      {{"crm.manage"}, true, true},
      {{"crm.read"}, true, false},
      {{"crm.read", "crm.manage"}, true, true},
      {{"sites.read"}, false, false},
  };
  for (const Case& c : cases) {
    // A new rig for each case starts with an empty cache and an empty request log; otherwise an
    // earlier case's requests would break the zero count below.
    ProvidersRig rig(c.held);
    EXPECT_EQ(rig.container().read(app::canUseCrmProvider), c.use);
    EXPECT_EQ(rig.container().read(app::canManageCrmProvider), c.manage);
    const auto clients = rig.list(std::nullopt);
    const app::CrmClientRecord record = rig.settled(app::crmClientRecordProvider(std::string("c9")));
    if (c.use) {
      EXPECT_EQ(clients.size(), 1u);
      EXPECT_EQ(record.client.id, "c9");
    } else {
      EXPECT_TRUE(clients.empty());
      // Without access the record is a blank one whose online flag is still true, so a missing
      // right is not reported as being offline.
      EXPECT_TRUE(record.client.id.empty() && record.client.name.empty() && record.log.empty() && record.online);
      EXPECT_EQ(rig.requestsUnder("/api/v1/crm"), 0u) << "nothing is sent";
    }
  }
}

TEST(CrmProviders, EachSearchIsItsOwnEntryAndOneInvalidationDropsThemAll) {
  ProvidersRig rig;
  rig.list(std::nullopt);
  rig.list(std::string("bat"));
  // The same key a second time is answered from the cache, which is why "bat" appears once in the
  // expected list.
  rig.list(std::string("bat"));
  rig.list(std::string("cos"));
  EXPECT_EQ(rig.searches(), (std::vector<std::string>{"<none>", "bat", "cos"}));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/crm/clients").front().queryValue("orgId"), kOrg);
  // Invalidating the provider without a key drops the entries of all searches. Two of the three
  // are read again, so the total goes from 3 requests to 5; "cos" is not read and costs nothing.
  rig.container().invalidate(app::crmClientsProvider);
  rig.list(std::nullopt);
  rig.list(std::string("bat"));
  EXPECT_EQ(rig.searches().size(), 5u);
}

TEST(CrmProviders, AScopeRevisionReloadsTheListAndTheRecord) {
  ProvidersRig rig({"crm.read"}, true);
  std::shared_ptr<app::LocalStore> store = rig.openStore();
  rig.list(std::nullopt);
  rig.settled(app::crmClientRecordProvider(std::string("c1")));
  // Both providers must react to either scope. The counts are taken anew in each round, so the
  // second scope is measured against its own start and not against the first scope's reload.
  for (const char* scope : {"customers", "crmActivities"}) {
    const std::size_t before = rig.searches().size();
    const std::size_t recordsBefore = rig.records();
    store->wrote(scope);
    // The announcement may reach the provider after wrote returns. Reading the list before the
    // revision has moved could give the cached value and no new request.
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
        [&] { return rig.container().read(app::scopeRevisionProvider(std::string(scope))) > 0; }));
    rig.list(std::nullopt);
    rig.settled(app::crmClientRecordProvider(std::string("c1")));
    EXPECT_EQ(rig.searches().size(), before + 1) << scope;
    EXPECT_EQ(rig.records(), recordsBefore + 1) << scope;
  }
}

TEST(CrmProviders, TheRepositoryFollowsTheStoreAndNotTheUserId) {
  {
    ProvidersRig rig({"crm.read"}, false, false);
    auto repository = rig.container().read(app::crmRepositoryProvider);
    EXPECT_NE(dynamic_cast<const app::DioCrmRepository*>(repository.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const app::LocalCrmRepository*>(repository.get()), nullptr);
  }
  ProvidersRig rig({"crm.read"}, true, false);
  auto repository = rig.container().read(app::crmRepositoryProvider);
  EXPECT_NE(dynamic_cast<const app::LocalCrmRepository*>(repository.get()), nullptr) << "offline-first with a store";
  rig.container().read(userIdSwitch.notifier())->set(std::string("u-2"));
  // Compares the shared pointers, so an equal but newly built repository would fail. The next line
  // shows that the id itself did change.
  EXPECT_EQ(rig.container().read(app::crmRepositoryProvider), repository) << "a new user id does not rebuild it";
  EXPECT_EQ(rig.container().read(app::crmMyIdProvider), "u-2");
}

TEST(CrmProviders, PendingClientsAreThoseWithUnsentActivities) {
  {
    ProvidersRig rig({"crm.read"}, false);
    EXPECT_TRUE(rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(kOrg))).empty())
        << "no store";
  }
  ProvidersRig rig({"crm.read"}, true);
  std::shared_ptr<app::LocalStore> store = rig.openStore();
  // No organisation and an empty organisation id both give an empty set.
  EXPECT_TRUE(rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>())).empty());
  EXPECT_TRUE(rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(""))).empty());
  EXPECT_TRUE(rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(kOrg))).empty());
  // A row put as the server's counts as already sent, so its client "c0" must not show up among
  // the pending ones.
  rig.putServerRow("crmActivities", nlohmann::json{{"id", "a0"}, {"customerId", "c0"}, {"kind", "call"}});
  rig.onStore([](fw::Connection& c) {
    // Only a1 and a3 name a client. The lead activity a2 adds nothing, and the numeric customerId
    // 7 is read as the text "7", which gives the set of "c1" and "7".
    app::RowTables::putLocalRow(c, "crmActivities", "a1", nlohmann::json{{"id", "a1"}, {"customerId", "c1"}});
    app::RowTables::putLocalRow(c, "crmActivities", "a2", nlohmann::json{{"id", "a2"}, {"leadId", "l1"}});
    app::RowTables::putLocalRow(c, "crmActivities", "a3", nlohmann::json{{"id", "a3"}, {"customerId", 7}});
  });
  // The rows went in directly through the connection, so the scope is announced by hand to make
  // the provider look again.
  store->wrote("crmActivities");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    return rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(kOrg))).size() == 2;
  }));
  EXPECT_EQ(rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(kOrg))),
            (std::set<std::string>{"c1", "7"}))
      << "acknowledged and lead activities add nothing";
  // Marks a1 and a3 as acknowledged. The row a2 stays unsent, yet the set becomes empty because a2
  // belongs to a lead and has no client.
  rig.onStore([](fw::Connection& c) {
    app::RowTables::setRowOrigin(c, "crmActivities", "a1");
    app::RowTables::setRowOrigin(c, "crmActivities", "a3");
  });
  store->wrote("crmActivities");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    return rig.settled(app::crmPendingClientIdsProvider(std::optional<std::string>(kOrg))).empty();
  })) << "acknowledged";
}
