// The vehicle and driver providers and writes against a scripted backend and, for the
// local-first paths, a real encrypted offline store.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/orgs/org_providers.h"
#include "json/format_error.h"

using namespace shared_data;
using app::ApiVehicle;
using OrgKey = std::optional<std::string>;

namespace {

// The order of the list is kept, so comparing names also checks the sorting.
std::vector<std::string> namesOf(const std::vector<ApiVehicle>& vehicles) {
  std::vector<std::string> names;
  for (const auto& v : vehicles) names.push_back(v.name);
  return names;
}

std::vector<std::string> namesOf(const std::vector<app::Driver>& drivers) {
  std::vector<std::string> names;
  for (const auto& d : drivers) names.push_back(d.name);
  return names;
}

// The names are deliberately out of order: any sort, with or without regard to case, would put "A"
// first, so a test can tell server order from sorted order.
const char* kThreeVehicles = R"({"vehicles": [{"id": "v2", "name": "b"}, {"id": "v1", "name": "A"}, {"id": "v3", "name": "c"}]})";

// A bound reader for the write operations, as a screen has one.
struct Reader {
  // Only a reference is kept, so the container, and with it the rig, has to outlive the reader.
  explicit Reader(fw::ProviderContainer& c) : container(c) {}
  template <class F>
  auto operator()(F write) {
    // A fresh reference serves each write, with an empty callback since there is no widget to
    // rebuild. It lives on this stack frame until runSync returns, so the asynchronous write can
    // use it to its end.
    fw::WidgetRef ref(container, [] {});
    return fw::runSync(write(static_cast<fw::Ref&>(ref)));
  }
  fw::ProviderContainer& container;
};

}  // namespace

TEST(FleetLists, OnlineInServerOrderWithTheOrganisationEncoded) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, kThreeVehicles));
  rig.server.on("GET", "/api/v1/drivers",
                LoopbackReply::json(200, R"([{"id": "d2", "name": "Zed"}, "x", {"id": "d1", "name": "amy"}])"));
  // The flag starts out cleared so that the check after the first read shows that a successful
  // answer raises it.
  rig.setOnline(false);

  const OrgKey org = std::string("org 1&x");
  // Without a store the rows keep the order in which the server sent them.
  EXPECT_EQ(namesOf(rig.settled(app::vehiclesProvider(org))), (std::vector<std::string>{"b", "A", "c"}));
  EXPECT_TRUE(rig.online());
  // The stray "x" in the reply is skipped and does not fail the whole list.
  EXPECT_EQ(namesOf(rig.settled(app::driversProvider(org))), (std::vector<std::string>{"Zed", "amy"}));
  const auto vehicles = rig.requestsTo("GET", "/api/v1/vehicles");
  ASSERT_EQ(vehicles.size(), 1u);
  // In the query a space becomes "+" and "&" becomes "%26"; a bare "&" would end the value after
  // "org 1" and begin another parameter.
  EXPECT_EQ(vehicles[0].rawQuery, "orgId=org+1%26x");
  EXPECT_EQ(vehicles[0].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/drivers").at(0).rawQuery, "orgId=org+1%26x");
}

TEST(FleetLists, EmptyOrganisationGivesEmptyListsWithoutARequest) {
  for (const OrgKey& org : {OrgKey(), OrgKey("")}) {
    DataRig rig;
    rig.withStore();
    // Even with a store whose vehicles are ready, an empty organisation must not start a
    // background refresh, which the request count below would reveal.
    rig.markReady("vehicles");
    EXPECT_TRUE(rig.settled(app::vehiclesProvider(org)).empty());
    EXPECT_TRUE(rig.settled(app::driversProvider(org)).empty());
    EXPECT_TRUE(rig.server.requests().empty());
  }
}

// The drivers are asked only of a membership that may read them; one of another
// organisation, or memberships not yet known, hold nothing back.
TEST(FleetLists, DriversAreNotAskedWithoutTheRightToReadThem) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> permissions;  // none: the memberships are unknown
    std::string membershipOrg;
    // Serves as the expected number of drivers as well, because the scripted reply holds exactly
    // one.
    std::size_t requests;
  };
  // The third row has no permissions at all and still leads to a request, because they belong to
  // an organisation other than the one being read.
  const Case cases[] = {
      {"without the right", std::vector<std::string>{"vehicles.read"}, kOrg, 0},
      {"with the right", std::vector<std::string>{"drivers.read"}, kOrg, 1},
      {"membership of another organisation", std::vector<std::string>{}, "org-other", 1},
      {"memberships unknown", std::nullopt, kOrg, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/drivers", LoopbackReply::json(200, R"([{"id": "d1", "name": "Amy"}])"));
    // Leaving out the override is what makes the memberships unknown; an empty list of permissions
    // is a different case.
    if (c.permissions) {
      app::OrgMembership membership;
      membership.orgId = c.membershipOrg;
      membership.permissions = *c.permissions;
      rig.extraOverrides.push_back(app::orgsProvider.overrideWithValue(
          fw::AsyncValue<std::vector<app::OrgMembership>>::data({membership})));
    }
    const auto drivers = rig.settled(app::driversProvider(OrgKey(kOrg)));
    EXPECT_EQ(drivers.size(), c.requests);
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/drivers").size(), c.requests);
  }
}

TEST(FleetLists, FailuresReachTheScreenAndOnlyConnectivityClearsTheFlag) {
  {
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(500, R"({"message": "boom"})"));
    const auto failure = rig.failureOf(app::vehiclesProvider(kOrg));
    EXPECT_EQ(statusOf(failure), 500);
    // An error status is still an answer from the server, so the flag stays up.
    EXPECT_TRUE(rig.online());
  }
  {
    DataRig rig;
    rig.goOffline();
    rig.withoutStore();
    const auto failure = rig.failureOf(app::driversProvider(kOrg));
    ASSERT_TRUE(failure);
    // Here no answer came at all: the failure is passed on as a connectivity error and the flag
    // goes down.
    EXPECT_TRUE(app::isConnectivityError(failure));
    EXPECT_FALSE(rig.online());
  }
}

TEST(FleetLists, LocalFirstSortedByNameAndRefreshedInTheBackground) {
  DataRig rig;
  rig.withStore();
  // The driver is stored apart from the vehicle, which carries only driverId "d1". The reference
  // checked further down, with name and phone, has to be joined from this row.
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Ali"}, {"phone", "0555"}, {"version", 1}});
  rig.putServerRow("vehicles", Json{{"id", "v2"}, {"name", "b"}, {"version", 1}});
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"name", "\u00C9clair"}, {"driverId", "d1"}, {"version", 1}});
  rig.putServerRow("vehicles", Json{{"id", "v3"}, {"name", "C"}, {"version", 1}});
  rig.putServerRow("vehicles", Json{{"id", "v4"}, {"name", "a"}, {"version", 1}});
  rig.markReady("vehicles");
  // The server would answer with no vehicles, so the four names expected below can only come from
  // the store.
  rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, R"({"vehicles": []})"));
  rig.setOnline(false);

  const auto vehicles = rig.settled(app::vehiclesProvider(kOrg));
  // Lower-cased names by code unit: "a" < "b" < "c" < "é".
  EXPECT_EQ(namesOf(vehicles), (std::vector<std::string>{"a", "b", "C", "\u00C9clair"}));
  ASSERT_TRUE(vehicles[3].driver.has_value());
  EXPECT_EQ(*vehicles[3].driver, (app::VehicleDriverRef{"d1", "Ali", "0555"}));
  EXPECT_FALSE(rig.online()) << "reads from the store leave the flag alone";
  // The refresh runs behind the list that was already delivered, so its request has to be waited
  // for.
  ASSERT_TRUE(rig.server.waitForRequests(1));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/vehicles").at(0).rawQuery, "orgId=org-1");

  // Another organisation than the store's reads the server.
  rig.server.on("GET", "/api/v1/drivers", LoopbackReply::json(200, R"({"drivers": [{"id": "x", "name": "Other"}]})"));
  // The server is asked for org-2 because the store belongs to org-1, and that answer raises the
  // flag which the local read had left down.
  EXPECT_EQ(namesOf(rig.settled(app::driversProvider(std::string("org-2")))), (std::vector<std::string>{"Other"}));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/drivers").at(0).rawQuery, "orgId=org-2");
  EXPECT_TRUE(rig.online());
}

TEST(FleetLists, NotYetSnapshottedReadsTheServerAndCachesItsRows) {
  DataRig rig;
  // The scope is not marked ready, so an empty store is not taken to mean an empty organisation
  // and the server is asked first.
  rig.withStore();
  rig.server.on("GET", "/api/v1/drivers",
                LoopbackReply::json(200, R"({"drivers": [{"id": "d2", "name": "zoe", "version": 3}, 7,
                                                         {"id": "d1", "name": "Adam", "version": 2}]})"));
  // The reply has "zoe" before "Adam", yet the list comes back sorted: with a store, rows fetched
  // from the server are ordered by name just as local ones are.
  EXPECT_EQ(namesOf(rig.settled(app::driversProvider(kOrg))), (std::vector<std::string>{"Adam", "zoe"}));
  // The fetched row is now in the store too, marked as coming from the server.
  const auto cached = rig.row("drivers", "d2");
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(cached->origin, "server");
  EXPECT_EQ(cached->data["name"], "zoe");
}

TEST(FleetLists, OfflineFallsBackToLocalRowsOnlyWhenThereAreAny) {
  {
    DataRig rig;
    rig.goOffline();
    rig.withStore();
    // With nothing stored the connection failure is reported; an empty list would look like an
    // organisation without vehicles.
    const auto failure = rig.failureOf(app::vehiclesProvider(kOrg));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(app::isConnectivityError(failure)) << messageOf(failure);
  }
  {
    DataRig rig;
    rig.goOffline();
    rig.withStore();
    rig.putServerRow("vehicles", Json{{"id", "v9"}, {"name", "Cached"}, {"version", 1}});
    // One stored row is enough to be shown in place of the failure, although the scope was never
    // marked ready.
    EXPECT_EQ(namesOf(rig.settled(app::vehiclesProvider(kOrg))), (std::vector<std::string>{"Cached"}));
  }
  {
    DataRig rig;
    rig.withStore();
    rig.putServerRow("vehicles", Json{{"id", "v9"}, {"name", "Cached"}, {"version", 1}});
    rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(403, R"({"message": "no"})"));
    // The same stored row does not hide a 403: only a lost connection permits the fallback.
    EXPECT_EQ(statusOf(rig.failureOf(app::vehiclesProvider(kOrg))), 403) << "a refusal is not a lost connection";
  }
}

TEST(FleetLists, VehiclesFollowTheDriversScopeTheirRowsEmbed) {
  DataRig rig;
  rig.withStore();
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Ali"}, {"version", 1}});
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"name", "Mixer"}, {"driverId", "d1"}, {"version", 1}});
  rig.markReady("vehicles");
  rig.markReady("drivers");
  // Background refreshes get empty lists here, so both driver names seen below must come from
  // stored rows.
  rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, R"({"vehicles": []})"));
  rig.server.on("GET", "/api/v1/drivers", LoopbackReply::json(200, R"({"drivers": []})"));
  auto& c = rig.container();
  std::vector<std::string> seen;
  auto subscription = c.listen(
      app::vehiclesProvider(kOrg),
      [&](const auto&, const fw::AsyncValue<std::vector<ApiVehicle>>& next) {
        // Background refreshes recompute the list too; only new names count.
        if (next.isLoading() || !next.hasValue() || next.valueOrNull()->empty()) return;
        // valueOrNull() gives a copy: keep it while its driver is read.
        const std::optional<app::VehicleDriverRef> driver = next.valueOrNull()->front().driver;
        // A name is recorded only when it differs from the last one, so repeated recomputes do not
        // upset the counts waited for below. The check for an empty vector has to come first,
        // because back() on an empty vector is undefined.
        if (driver && (seen.empty() || seen.back() != driver->name)) seen.push_back(driver->name);
      },
      true);
  // The first name must have been seen before the row changes; otherwise the listener could get
  // "Ali Ben" as its first value and the second wait would never be met.
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.size() == 1; }));
  rig.putServerRow("drivers", Json{{"id", "d1"}, {"name", "Ali Ben"}, {"version", 2}});
  // Only the drivers scope is announced, while the listener watches the vehicles. The second name
  // arrives only if the vehicle list also follows that scope.
  rig.engine->notifyChanged({"drivers"});
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Ali", "Ali Ben"}));
}

TEST(VehicleDetail, PathEncodedAndBothAnswerShapes) {
  DataRig rig;
  rig.withoutStore();
  // In a path the space becomes "%20", not "+", and the slash "%2F", so the id "a/b c" remains a
  // single segment.
  rig.server.on("GET", "/api/v1/vehicles/a%2Fb%20c", LoopbackReply::json(200, R"({"vehicle": {"id": "a/b c", "name": "N"}})"));
  rig.server.on("GET", "/api/v1/vehicles/v2", LoopbackReply::json(200, R"({"id": "v2", "plate": " P "})"));
  // A list is neither a vehicle nor an object wrapping one, so this reply has to end in a format
  // error although its status is 200.
  rig.server.on("GET", "/api/v1/vehicles/v3", LoopbackReply::json(200, R"([1])"));
  EXPECT_EQ(rig.settled(app::vehicleDetailProvider("a/b c")).name, "N");
  EXPECT_EQ(rig.settled(app::vehicleDetailProvider("v2")).plate, "P");
  const auto failure = rig.failureOf(app::vehicleDetailProvider("v3"));
  EXPECT_EQ(messageOf(failure), "Unexpected server response");
  EXPECT_THROW(std::rethrow_exception(failure), fw::FormatError);
  // Percent-encoding leaves dots alone, so ".." would still mean the parent path. The id is
  // refused before anything is sent, which is why the count below stays at three.
  EXPECT_THROW(std::rethrow_exception(rig.failureOf(app::vehicleDetailProvider(".."))), std::invalid_argument);
  EXPECT_EQ(rig.server.requests().size(), 3u);
}

// The bodies are checked by position at the end, so the order of the calls matters, and a call
// that throws after sending still takes its place.
TEST(FleetWrites, DriverRequestsAndTheirBodies) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("POST", "/api/v1/drivers", LoopbackReply::json(201, R"({"driver": {"id": "d1", "name": "Ali"}})"));
  rig.server.on("POST", "/api/v1/drivers/d%201/invite", LoopbackReply::json(200, R"({"accountCreated": true})"));
  rig.server.on("POST", "/api/v1/drivers/d2/invite", LoopbackReply::json(200, R"("queued")"));
  rig.server.on("DELETE", "/api/v1/drivers/d1", LoopbackReply::json(204, ""));
  rig.server.on("PATCH", "/api/v1/drivers/d1", LoopbackReply::json(200, R"({"id": "d1", "name": "New"})"));
  rig.server.on("PATCH", "/api/v1/drivers/d1/phone", LoopbackReply::json(200, "{}"));
  Reader write(rig.container());

  EXPECT_EQ(write([](fw::Ref& r) { return app::createDriver(r, "Ali", "org-1"); }).id, "d1");
  // Given a phone, the body gains that key; without one, as in the call before, the key is left
  // out entirely.
  write([](fw::Ref& r) { return app::createDriver(r, "Ali", "org-1", std::string("0555")); });
  const auto invite = write([](fw::Ref& r) { return app::inviteDriver(r, "d 1", "a@x.dz"); });
  EXPECT_EQ(invite, (app::DriverInviteResult{true, false}));
  // The reply "queued" is valid JSON but not an object, so the result cannot be read. The request
  // has been sent by then and counts as the fourth.
  EXPECT_THROW(write([](fw::Ref& r) { return app::inviteDriver(r, "d2", "b@x.dz"); }), fw::FormatError);
  write([](fw::Ref& r) { return app::deleteDriver(r, "d1"); });
  EXPECT_EQ(write([](fw::Ref& r) { return app::renameDriver(r, "d1", "New"); }).name, "New");
  write([](fw::Ref& r) { return app::setDriverPhone(r, "d1", std::nullopt); });

  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[0].body, R"({"orgId":"org-1","name":"Ali"})");
  EXPECT_EQ(requests[1].body, R"({"orgId":"org-1","name":"Ali","phone":"0555"})");
  EXPECT_EQ(requests[2].body, R"({"email":"a@x.dz"})");
  EXPECT_EQ(requests[4].method, "DELETE");
  EXPECT_TRUE(requests[4].body.empty());
  EXPECT_EQ(requests[5].body, R"({"name":"New"})");
  // Here no phone is sent as an explicit null, which differs from leaving the key out as creating
  // a driver does.
  EXPECT_EQ(requests[6].body, R"({"phone":null})");
}

TEST(FleetWrites, IdentityUpdateFollowsUpWhatTheServerIgnored) {
  struct Case {
    const char* name;
    const char* answer;
    // Paths expected after the profile request, in this order.
    std::vector<std::string> followUps;
  };
  // The answer to the profile request is compared with what was asked for, "Sam" and "0555". A
  // value that is absent or different gets its own request, the name before the phone: the last
  // row still shows "Old" and "0666", so both follow.
  const std::vector<Case> cases = {
      {"both taken", R"({"driver": {"id": "d1", "name": "Sam", "phone": "0555", "userId": "u1"}})", {}},
      {"phone ignored", R"({"driver": {"id": "d1", "name": "Sam", "userId": "u1"}})", {"/api/v1/drivers/d1/phone"}},
      {"both ignored", R"({"id": "d1", "name": "Old", "phone": "0666", "userId": "u1"})",
       {"/api/v1/drivers/d1", "/api/v1/drivers/d1/phone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    rig.withoutStore();
    rig.server.on("PATCH", "/api/v1/drivers/d1/profile", LoopbackReply::json(200, c.answer));
    rig.server.on("PATCH", "/api/v1/drivers/d1", LoopbackReply::json(200, R"({"id": "d1", "name": "Sam"})"));
    rig.server.on("PATCH", "/api/v1/drivers/d1/phone", LoopbackReply::json(200, "{}"));
    Reader write(rig.container());
    const auto driver =
        write([](fw::Ref& r) { return app::updateDriverIdentity(r, "d1", "Sam", std::string("0555")); });
    // The outcome is the same in all three cases. The rename reply has no userId and the phone
    // reply is an empty object, so userId has to be carried over from the profile answer and the
    // phone from the request.
    EXPECT_EQ(driver.name, "Sam");
    EXPECT_EQ(driver.phone, "0555");
    EXPECT_EQ(driver.userId, "u1");
    const auto& requests = rig.server.requests();
    // One profile request plus the follow-ups; an exact count also rules out a needless one when
    // both values were taken.
    ASSERT_EQ(requests.size(), 1 + c.followUps.size());
    EXPECT_EQ(requests[0].body, R"({"name":"Sam","phone":"0555"})");
    for (std::size_t i = 0; i < c.followUps.size(); ++i) EXPECT_EQ(requests[i + 1].path, c.followUps[i]);
  }
}

TEST(FleetWrites, VehicleStatusSendsAReasonOnlyWhenThereIsOne) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("PATCH", "/api/v1/vehicles/v%2F1/status", LoopbackReply::json(200, "{}"));
  Reader write(rig.container());
  // An empty reason is treated like none, so the body has no reason key.
  write([](fw::Ref& r) { return app::setVehicleStatus(r, "v/1", std::string(""), "maintenance"); });
  write([](fw::Ref& r) { return app::setVehicleStatus(r, "v/1", std::nullopt, "active"); });
  write([](fw::Ref& r) { return app::setVehicleStatus(r, "v/1", std::string("brakes"), "maintenance"); });
  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].body, R"({"status":"maintenance"})");
  EXPECT_EQ(requests[1].body, R"({"status":"active"})");
  EXPECT_EQ(requests[2].body, R"({"status":"maintenance","reason":"brakes"})");
}

TEST(FleetWrites, VehicleUpdateQueuedOfflineThenSentAtTheNextRun) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"name", "Old"}, {"plate", "P1"}, {"version", 4}});
  rig.markReady("vehicles");
  // The stored cursor equals the one in the scripted changes reply further down, which brings no
  // changes, so the run has only the queued update to deal with.
  rig.onStore([](fw::Connection& c) { app::RowTables::writeMeta(c, "cursor", "7"); });
  Reader write(rig.container());

  // The null for color is part of the change and must reach the server as null, not be dropped as
  // if it were absent.
  const auto detail = write([](fw::Ref& r) { return app::updateVehicle(r, "v1", Json{{"name", "New"}, {"color", nullptr}}); });
  EXPECT_EQ(detail.name, "New");
  // The returned detail is the stored row with the change laid over it: the plate was not in the
  // change and keeps its stored value.
  EXPECT_EQ(detail.plate, "P1");
  // Nothing could be sent, so the change waits in the outbox and the row is marked pending.
  EXPECT_EQ(rig.outboxCount(), 1);
  EXPECT_TRUE(rig.row("vehicles", "v1")->isPending());
  const auto listed = rig.settled(app::vehiclesProvider(kOrg));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "New") << "the lists show the pending change";

  // The next run, with the server reachable again.
  rig.server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(200, R"({"vehicle": {"id": "v1", "version": 5}})"));
  rig.server.on("GET", "/api/v1/sync/changes", LoopbackReply::json(200, R"({"cursor": "7", "changes": []})"));
  // The old engine is shut down before a second one is opened on the same database.
  fw::runSync(rig.engine->dispose());
  // The rig was taken offline, so a separate client aimed at the scripted server's address is
  // built for this run.
  auto reachable = std::make_shared<app::KavriApi>(app::SessionStorage(fw::SecretStorageClient(rig.messenger)),
                                                   app::KavriApi::defaultOptions(rig.server.baseUrl()));
  // This shared pointer points at the client but shares ownership of the whole API object, so the
  // object lives as long as the engine holds on to its client.
  rig.engine = app::SyncEngine::create(rig.db, std::shared_ptr<fw::HttpClient>(reachable, &reachable->client()),
                                       [](const std::set<std::string>&) {}, kOrg, nullptr);
  fw::runSync(rig.engine->sync(true));
  const auto sent = rig.requestsTo("PATCH", "/api/v1/vehicles/v1");
  ASSERT_EQ(sent.size(), 1u);
  // What goes out is the change as it was made, not the merged row: plate and version are not in
  // the body.
  EXPECT_EQ(Json::parse(sent[0].body), (Json{{"name", "New"}, {"color", nullptr}}));
  // The accepted update leaves the outbox, so a further run would have nothing to send again.
  EXPECT_EQ(rig.outboxCount(), 0);
}

TEST(FleetWrites, AVehicleDeletedHereRefusesAChangeInsteadOfSendingItTwice) {
  DataRig rig;
  rig.withStore();
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"name", "Old"}, {"version", 4}});
  rig.markReady("vehicles");
  // The server would accept this change, so a refusal can only come from the local check.
  rig.server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(200, R"({"id": "v1", "name": "New"})"));
  // Any other call gets a 503, so the queued deletion is not accepted and the outbox count can be
  // relied on to stay at one.
  rig.server.on("*", "/api/v1/*", LoopbackReply::json(503, "{}"));
  // Deleting through the writer only queues the deletion and does not wait for the server, which
  // leaves the vehicle deleted here but not yet there.
  fw::runSync(rig.openStore()->engine()->writer().remove("/vehicles/v1", "v1", "vehicles"));
  ASSERT_EQ(rig.outboxCount(), 1);
  Reader write(rig.container());

  try {
    write([](fw::Ref& r) { return app::updateVehicleWith(r, "v1", Json{{"name", "New"}}); });
    // FAIL returns from the test body at once, so the checks after the handler run only when the
    // exception was thrown.
    FAIL() << "the change went through";
  } catch (const app::ApiFailure& e) {
    EXPECT_EQ(e.error(), "vehicle_deleted_locally");
    // The message is already translated for the current locale. This check alone would also pass
    // if both sides held the bare key, which the next one rules out.
    EXPECT_EQ(e.message(), app::tr("fleetVehicleDeletedHere", rig.container().read(app::localeProvider)));
    EXPECT_NE(e.message(), std::optional<std::string>("fleetVehicleDeletedHere")) << "the text is in the dictionary";
  }
  // Still only the deletion is queued: the refused change was neither added to the outbox nor
  // sent.
  EXPECT_EQ(rig.outboxCount(), 1);
  EXPECT_TRUE(rig.requestsTo("PATCH", "/api/v1/vehicles/v1").empty());
}

TEST(FleetWrites, VehicleUpdateGoesStraightToTheServerWhenTheStoreDoesNotHoldIt) {
  struct Case {
    const char* name;
    bool store;
    // Has an effect only together with a store.
    bool ready;
  };
  // Each case lacks one more thing than the next: a store, then a ready scope, then the vehicle's
  // row. In all three there is no local row to lay the change over, so it has to go out directly.
  for (const auto& c : {Case{"no store", false, false}, Case{"scope not ready", true, false},
                        Case{"vehicle not in the store", true, true}}) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    if (c.store) {
      rig.withStore();
      if (c.ready) rig.markReady("vehicles");
    } else {
      rig.withoutStore();
    }
    rig.server.on("PATCH", "/api/v1/vehicles/v%201", LoopbackReply::json(200, R"({"vehicle": {"id": "v 1", "name": "New"}})"));
    // Sync calls fail, so they cannot bring the vehicle into the store while the test runs.
    rig.server.on("*", "/api/v1/sync/*", LoopbackReply::json(503, "{}"));
    Reader write(rig.container());
    EXPECT_EQ(write([](fw::Ref& r) { return app::updateVehicle(r, "v 1", Json{{"name", "New"}}); }).name, "New");
    // Exactly one request went out, and the empty outbox checked below shows that the change was
    // not queued as well, which would send it a second time.
    ASSERT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v%201").size(), 1u);
    if (c.store) {
      EXPECT_EQ(rig.outboxCount(), 0);
    }
  }
}

TEST(ApiErrorMessage, Table) {
  struct Case {
    const char* body;
    std::string shown;
  };
  // The message comes before the error code, and a null message counts as absent, so the code is
  // shown. An empty message does not count as absent: it leads to the fallback even though
  // "plate_taken" is there. Bodies that are not JSON, or not an object, must give the fallback
  // without throwing.
  const std::vector<Case> cases = {
      {R"({"message": "Plate already used", "error": "conflict"})", "Plate already used"},
      {R"({"error": "plate_taken"})", "plate_taken"},
      {R"({"message": null, "error": "plate_taken"})", "plate_taken"},
      {R"({"message": "", "error": "plate_taken"})", "fallback"},
      {R"({"message": 12})", "fallback"},
      {R"(["message"])", "fallback"},
      {"<html>oops</html>", "fallback"},
      {"", "fallback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    fw::HttpResponse response;
    response.status = 409;
    response.body = c.body;
    const fw::HttpException error(fw::HttpErrorKind::badResponse, "409", fw::HttpRequest{}, response);
    EXPECT_EQ(app::apiErrorMessage(error, "fallback"), c.shown);
    // The same error is also passed as an exception pointer, the form in which a failed provider
    // hands it over.
    EXPECT_EQ(app::apiErrorMessage(std::make_exception_ptr(error), "fallback"), c.shown);
  }
  // A refused connection carries no response, so there is no body to read and the fallback is
  // shown instead of the exception's own "refused".
  EXPECT_EQ(app::apiErrorMessage(fw::HttpException(fw::HttpErrorKind::connectionError, "refused", fw::HttpRequest{}),
                                 "fallback"),
            "fallback");
  // An exception that has nothing to do with HTTP is handled too, and its own text is not shown.
  EXPECT_EQ(app::apiErrorMessage(std::make_exception_ptr(std::runtime_error("x")), "fallback"), "fallback");
}
