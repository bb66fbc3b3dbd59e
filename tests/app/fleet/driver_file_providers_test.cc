// The driver file's providers: the driver local first over a real encrypted store, the
// record lists and their failures, and the rights behind its flags.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/fleet/driver_file_providers.h"
#include "data/orgs/org_providers.h"

using namespace shared_data;

namespace {

// The same organisation id goes on the membership and on its nested organisation, so code reading
// either place finds the same answer.
app::OrgMembership membershipOf(const std::string& orgId, std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = orgId;
  m.organization.id = orgId;
  m.permissions = std::move(permissions);
  return m;
}

// A user of `orgId` with `permissions`; the store, when asked for, is kOrg's.
struct DriverFileRig : DataRig {
  // The organisation of the user's only membership is a parameter apart from the store: leaving
  // the default makes the two agree, and passing "org-2" gives a user whose effective organisation
  // is not the one the store holds.
  explicit DriverFileRig(bool store, std::string orgId = kOrg,
                         std::vector<std::string> permissions = {"drivers.read"}) {
    if (store)
      withStore();
    else
      withoutStore();
    // The memberships are overridden with data that is already loaded, so the organisation and its
    // permissions are known from the first read, with no loading state to wait for.
    extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({membershipOf(orgId, std::move(permissions))})));
    // The server's name for d1 differs from the "Amel" the tests put in the store, so the name a
    // provider returns tells which source answered.
    server.on("GET", "/api/v1/drivers/d1",
              LoopbackReply::json(200, R"({"driver": {"id": "d1", "name": "From the server"}})"));
  }
};

}  // namespace

TEST(DriverDetail, TheLocalRowOfTheEffectiveOrganisationSendsNothing) {
  DriverFileRig rig(true);
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Amel"}, {"phone", "+213550123456"}, {"version", 1}});
  // Without this mark the row alone is not enough: the "drivers not snapshotted" case of the next
  // test has the same row and goes to the server.
  rig.markReady("drivers");
  const app::Driver driver = rig.settled(app::driverDetailProvider("d1"));
  EXPECT_EQ(driver.name, "Amel");
  EXPECT_EQ(driver.phone, "+213550123456");
  // The rig does have an answer ready for d1, so a count of zero shows that the server was not
  // asked, rather than asked in vain.
  EXPECT_EQ(rig.requestsUnder("/api/v1/drivers"), 0u);
}

TEST(DriverDetail, FromTheServerWhenTheStoreCannotAnswer) {
  struct Case {
    const char* name;
    bool store;
    std::string orgId;
    bool ready;
    bool row;
  };
  // Each case takes away one condition of the local answer. The second keeps the row and the mark
  // and changes only the user's organisation; the third has the row without the mark, the fourth
  // the mark without the row.
  for (const Case& c :
       {Case{"no store", false, kOrg, false, false}, Case{"a store of another organisation", true, "org-2", true, true},
        Case{"drivers not snapshotted", true, kOrg, false, true},
        Case{"no row of that driver", true, kOrg, true, false}}) {
    SCOPED_TRACE(c.name);
    DriverFileRig rig(c.store, c.orgId);
    if (c.row) rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Amel"}, {"version", 1}});
    if (c.ready) rig.markReady("drivers");
    EXPECT_EQ(rig.settled(app::driverDetailProvider("d1")).name, "From the server");
    // Exactly one request: falling back on the server must not ask twice.
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/drivers/d1").size(), 1u);
  }
}

TEST(DriverDetail, AChangeOfTheDriversRefreshesIt) {
  DriverFileRig rig(true);
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Amel"}, {"version", 1}});
  rig.markReady("drivers");
  std::vector<std::string> seen;
  auto subscription = rig.container().listen(
      app::driverDetailProvider("d1"),
      [&](const auto&, const fw::AsyncValue<app::Driver>& next) {
        // Only a name that differs from the last one recorded is kept, so loading states and
        // repeated values do not count. The waits on a size of 1 and then 2 therefore count
        // changes of name, not notifications.
        if (next.hasValue() && (seen.empty() || seen.back() != next.valueOrNull()->name))
          seen.push_back(next.valueOrNull()->name);
      },
      true);
  // The first name must have arrived before the row changes. Otherwise the first read could
  // already find "Amel Haddad" and the list would never reach two names.
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.size() == 1; }));
  // The new row is written before the change is announced, so that the read set off by the
  // announcement finds version 2.
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Amel Haddad"}, {"version", 2}});
  rig.engine->notifyChanged({"drivers"});
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Amel", "Amel Haddad"}));
  EXPECT_EQ(rig.requestsUnder("/api/v1/drivers"), 0u);
}

TEST(DriverDetail, AMissingDriverAndARefusedIdFail) {
  DriverFileRig rig(false);
  // The server answers 200 here, with a driver that has no members. The 404 expected below is
  // therefore made on the client's side, from the content of the answer.
  rig.server.on("GET", "/api/v1/drivers/d2", LoopbackReply::json(200, R"({"driver": {}})"));
  const std::exception_ptr missing = rig.failureOf(app::driverDetailProvider("d2"));
  // Rethrowing a null exception_ptr is undefined, so the test has to stop here if the provider
  // gave no failure.
  ASSERT_TRUE(missing);
  try {
    std::rethrow_exception(missing);
  } catch (const app::ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 404);
    EXPECT_EQ(failure.message(), "Driver not found");
  }
  // An id of ".." cannot be a path segment and fails without reaching the server: the single
  // request counted next is the one for d2.
  EXPECT_TRUE(rig.failureOf(app::driverDetailProvider("..")));
  EXPECT_EQ(rig.server.requests().size(), 1u);
}

TEST(DriverFileLists, EachLoaderReadsItsListAndFailsWithTheRefusal) {
  DriverFileRig rig(false);
  rig.server.on("GET", "/api/v1/drivers/d1/licenses", LoopbackReply::json(200, R"({"licenses": [{"id": "l1"}]})"));
  rig.server.on("GET", "/api/v1/drivers/d1/certifications",
                LoopbackReply::json(200, R"({"certifications": [{"id": "c1"}, {"id": "c2"}]})"));
  rig.server.on("GET", "/api/v1/drivers/d1/contacts", LoopbackReply::json(200, R"({"contacts": [{"id": "k1"}]})"));
  // The two refusals differ in status and in the shape of their body, so each failure can be
  // matched to its own list.
  rig.server.on("GET", "/api/v1/drivers/d1/documents", LoopbackReply::json(403, R"({"error": "forbidden"})"));
  rig.server.on("GET", "/api/v1/drivers/d1/assignments", LoopbackReply::json(500, R"({"message": "down"})"));
  EXPECT_EQ(rig.settled(app::driverLicensesProvider("d1")).at(0).id, "l1");
  EXPECT_EQ(rig.settled(app::driverCertificationsProvider("d1")).size(), 2u);
  EXPECT_EQ(rig.settled(app::driverContactsProvider("d1")).at(0).id, "k1");
  struct Refusal {
    std::exception_ptr failure;
    int status;
  };
  // Both providers are run to their failure while this list is being built; the loop only inspects
  // what they gave.
  for (const Refusal& r : {Refusal{rig.failureOf(app::driverDocumentsProvider("d1")), 403},
                           Refusal{rig.failureOf(app::driverAssignmentsProvider("d1")), 500}}) {
    SCOPED_TRACE(r.status);
    ASSERT_TRUE(r.failure);
    try {
      std::rethrow_exception(r.failure);
    } catch (const app::ApiFailure& failure) {
      EXPECT_EQ(failure.statusCode(), r.status);
    }
  }
}

TEST(DriverFileRights, EachFlagFollowsItsPermission) {
  struct Case {
    std::vector<std::string> permissions;
    bool read, edit, assign;
  };
  // The fourth row grants "drivers.update" without "drivers.read" and expects editing without
  // reading, so neither right may be derived from the other. "missions.manage" turns on assigning
  // alone and leaves editing as it was.
  const std::vector<Case> cases = {
      {{}, false, false, false},
      {{"drivers.read"}, true, false, false},
      {{"drivers.read", "missions.manage"}, true, false, true},
      {{"drivers.update", "missions.manage"}, false, true, true},
      {{"drivers.read", "drivers.update"}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.permissions));
    // The permissions are fixed when the rig is built, so each row needs a rig of its own.
    DriverFileRig rig(false, kOrg, c.permissions);
    auto& container = rig.container();
    EXPECT_EQ(container.read(app::canReadDriverFileProvider), c.read);
    // Reading assignments goes with reading the file, and managing documents goes with editing it:
    // five flags are checked against three expected values.
    EXPECT_EQ(container.read(app::canReadAssignmentsProvider), c.read);
    EXPECT_EQ(container.read(app::canEditDriverFileProvider), c.edit);
    EXPECT_EQ(container.read(app::canManageDriverDocumentsProvider), c.edit);
    EXPECT_EQ(container.read(app::canManageAssignmentsProvider), c.assign);
  }
}
