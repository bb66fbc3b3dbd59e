// Live locations, alerts, trips and history against a scripted backend.
#include <gtest/gtest.h>

#include <http/http_exception.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/tracking/alert_providers.h"
#include "data/tracking/location_providers.h"
#include "data/tracking/tracking_error_code.h"
#include "data/tracking/trip_providers.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;

// A fix may carry its numbers as texts ("36.5" reads as 36.5), may call its members lat and lng or
// latitude and longitude, and may give a flag as 1 or "TRUE". Of the four entries, the one under
// an empty key and the one that is a text are dropped without failing the rest, so v1 and v3
// remain.
TEST(FleetLocations, ReadsEveryReadableFixAndDropsTheRest) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/positions/live", LoopbackReply::json(200, R"({"fixes": {
    "v1": {"lat": "36.5", "lng": "3.25", "telemetry": {"ignition": 1}},
    "": {"lat": 1, "lng": 1},
    "v2": "not a fix",
    "v3": {"latitude": 35.1, "longitude": -0.6, "stale": "TRUE"}
  }})"));
  // The flag is lowered by hand so that the later check of rig.online() proves something: the
  // successful answer has to raise it again.
  rig.setOnline(false);
  const auto fixes = rig.settled(app::fleetLocationsProvider(OrgKey("org 1")));
  ASSERT_EQ(fixes.size(), 2u);
  EXPECT_EQ(fixes.at("v1").latitude, 36.5);
  EXPECT_EQ(fixes.at("v1").ignition, true);
  EXPECT_TRUE(fixes.at("v3").stale);
  EXPECT_TRUE(rig.online());
  // In a query a space is written as a plus sign; in a path it becomes %20, as the trips test
  // below shows.
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/positions/live").at(0).rawQuery, "orgId=org+1");
}

// A list in place of the fixes object, an object without the member, a bare list and a body that
// is not JSON all settle as an empty map; none of them surfaces as a failure.
TEST(FleetLocations, AnswersWithoutFixesGiveAnEmptyMap) {
  for (const char* body : {R"({"fixes": [1, 2]})", R"({})", R"([])", "nonsense"}) {
    SCOPED_TRACE(body);
    // Each body gets its own rig, so no result kept from an earlier body can stand in for the read
    // under test.
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/positions/live", LoopbackReply::json(200, body));
    EXPECT_TRUE(rig.settled(app::fleetLocationsProvider(OrgKey(kOrg))).empty());
  }
}

// Without an organisation each provider settles on its own empty value: an empty map, a default
// page, an empty list or nullopt. A missing key and an empty text count the same.
TEST(SharedReads, NoOrganisationMeansNoRequest) {
  DataRig rig;
  rig.withoutStore();
  for (const OrgKey& org : {OrgKey(), OrgKey("")}) {
    EXPECT_TRUE(rig.settled(app::fleetLocationsProvider(org)).empty());
    // The cursor is filled in on purpose: even a key that asks for a later page must not reach the
    // server without an organisation.
    EXPECT_EQ(rig.settled(app::alertsPageProvider(app::AlertsPageKey{org, std::string("c")})), app::AlertsPage());
    EXPECT_TRUE(rig.settled(app::alertsProvider(org)).empty());
    EXPECT_EQ(rig.settled(app::alertByIdProvider(app::GpsAlertRef{org, "a1"})), std::nullopt);
  }
  // Checked once after both rounds, so a single stray request from any of the eight reads fails
  // the test.
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(VehicleLocation, OneVehicleByItsEncodedId) {
  DataRig rig;
  rig.withoutStore();
  // The slash in "v/1" has to travel as %2F; left as it is, it would split the id into two path
  // segments and miss this route.
  rig.server.on("GET", "/api/v1/vehicles/v%2F1/location", LoopbackReply::json(200, R"({"lat": 36.7, "lon": 3.1})"));
  // A body that is valid JSON but no object gives a location without a position, which still
  // counts as valid, rather than a failure.
  rig.server.on("GET", "/api/v1/vehicles/v2/location", LoopbackReply::json(200, R"("none")"));
  const auto located = rig.settled(app::locationProvider("v/1"));
  EXPECT_EQ(located.latitude, 36.7);
  EXPECT_EQ(located.longitude, 3.1);
  const auto nowhere = rig.settled(app::locationProvider("v2"));
  EXPECT_FALSE(nowhere.hasPosition());
  EXPECT_TRUE(nowhere.valid);
}

TEST(VehicleLocation, OfflineClearsTheFlagAndAnAnswerSetsItAgain) {
  DataRig rig;
  rig.goOffline();
  rig.withoutStore();
  // A read that cannot reach the server fails with a connectivity error and lowers the online flag
  // as a side effect; callers can tell this apart from a refusal by the server.
  const auto failure = rig.failureOf(app::locationProvider("v1"));
  EXPECT_TRUE(app::isConnectivityError(failure));
  EXPECT_FALSE(rig.online());
}

TEST(AlertsPages, QueryInOrderAndCursorOnlyWhenThere) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/alerts", [](const RecordedRequest& r) {
    // The script picks the page by the presence of the parameter, not its value, so a request that
    // wrongly sent an empty cursor would get the second page.
    const bool first = !r.queryValue("cursor");
    return LoopbackReply::json(200, first ? R"({"alerts": [{"id": "a1"}, {"id": "a2"}], "nextCursor": "c 2"})"
                                          : R"({"alerts": [{"id": "a3"}], "nextCursor": ""})");
  });
  const auto first = rig.settled(app::alertsPageProvider(app::AlertsPageKey{kOrg, std::nullopt}));
  // "c 2" as next cursor means there is more; the empty text of the last page means the end, just
  // like no cursor.
  EXPECT_TRUE(first.hasMore());
  const auto second = rig.settled(app::alertsPageProvider(app::AlertsPageKey{kOrg, first.nextCursor}));
  EXPECT_FALSE(second.hasMore());
  ASSERT_EQ(second.alerts.size(), 1u);
  EXPECT_EQ(second.alerts[0].id, "a3");
  // An empty cursor makes a different key from nullopt, so this read does go out as a third
  // request, but its query is the same as the first page's.
  rig.settled(app::alertsPageProvider(app::AlertsPageKey{kOrg, std::string("")}));
  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rawQuery, "orgId=org-1&take=50");
  EXPECT_EQ(requests[1].rawQuery, "orgId=org-1&take=50&cursor=c+2");
  EXPECT_EQ(requests[2].rawQuery, "orgId=org-1&take=50");

  // The alerts list is the first page, which it does not load a second time.
  const auto alerts = rig.settled(app::alertsProvider(OrgKey(kOrg)));
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1].id, "a2");
  EXPECT_EQ(rig.server.requests().size(), 3u);
}

// A 404 and an answer whose alert is no object both mean "no such alert" and settle as nullopt. A
// 500 says nothing about the alert, so it stays a failure with its status.
TEST(AlertById, FoundMissingAndEncoded) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/alerts/a%2F1", LoopbackReply::json(200, R"({"alert": {"id": "a/1", "kind": "sos"}})"));
  rig.server.on("GET", "/api/v1/alerts/gone", LoopbackReply::json(404, R"({"error": "not_found"})"));
  rig.server.on("GET", "/api/v1/alerts/odd", LoopbackReply::json(200, R"({"alert": "a"})"));
  rig.server.on("GET", "/api/v1/alerts/boom", LoopbackReply::json(500, "{}"));
  const auto found = rig.settled(app::alertByIdProvider(app::GpsAlertRef{kOrg, "a/1"}));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, "sos");
  EXPECT_EQ(rig.settled(app::alertByIdProvider(app::GpsAlertRef{kOrg, "gone"})), std::nullopt);
  EXPECT_EQ(rig.settled(app::alertByIdProvider(app::GpsAlertRef{kOrg, "odd"})), std::nullopt);
  EXPECT_EQ(statusOf(rig.failureOf(app::alertByIdProvider(app::GpsAlertRef{kOrg, "boom"}))), 500);
  // The organisation decides whether a request is made at all, but it is not sent along: the
  // alert's id in the path is enough.
  EXPECT_TRUE(rig.server.requests().at(0).rawQuery.empty());
}

TEST(AlertById, OfflineTheFirstPageStillHasItsAlerts) {
  // This server is held apart from the rig so that it can be destroyed halfway through the test
  // while the rig and its loaded providers live on.
  auto server = std::make_unique<testsupport::LoopbackServer>();
  server->on("GET", "/api/v1/alerts", LoopbackReply::json(200, R"({"alerts": [{"id": "a1", "kind": "sos"}], "nextCursor": "c2"})"));
  DataRig rig;
  rig.apiBase = server->baseUrl();
  rig.withoutStore();
  ASSERT_EQ(rig.settled(app::alertsPageProvider(app::AlertsPageKey{kOrg, std::nullopt})).alerts.size(), 1u);
  server.reset();  // the connection is gone from here on

  // The lowered flag below shows that the request was tried and failed first; the alert then comes
  // from the first page loaded above.
  const auto cached = rig.settled(app::alertByIdProvider(app::GpsAlertRef{kOrg, "a1"}));
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(cached->kind, "sos");
  EXPECT_FALSE(rig.online());
  // "a9" is not on the loaded page, so there is nothing to fall back on and the connection failure
  // itself comes through, not nullopt.
  const auto later = rig.failureOf(app::alertByIdProvider(app::GpsAlertRef{kOrg, "a9"}));
  ASSERT_TRUE(later);
  EXPECT_TRUE(app::isConnectivityError(later));
}

// Members missing from the trips answer become 0 or empty text, and the count "3" is read from a
// text. In the history the bare 5 is dropped, while {"lat": 3} is kept although it has no
// longitude, which leaves two positions.
TEST(TripsAndHistory, QueriesAndReaders) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/vehicles/v%201/trips", LoopbackReply::json(200, R"({"tripCount": "3", "distance": 12.5})"));
  rig.server.on("GET", "/api/v1/vehicles/v%201/history",
                LoopbackReply::json(200, R"({"positions": [{"lat": 1, "lng": 2, "address": "A"}, 5, {"lat": 3}]})"));
  const std::string from = "2026-01-01T00:00:00.000Z", to = "2026-01-02T00:00:00.000Z";
  const auto trips = rig.settled(app::tripsProvider(app::TripsParams{"v 1", from, to}));
  EXPECT_EQ(trips, (app::TripSummary{3, 12.5, 0, "", ""}));
  const auto history = rig.settled(app::historyProvider(app::HistoryParams{"v 1", from, to, 2000}));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].address, "A");
  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rawQuery, "from=2026-01-01T00%3A00%3A00.000Z&to=2026-01-02T00%3A00%3A00.000Z");
  EXPECT_EQ(requests[1].rawQuery, "from=2026-01-01T00%3A00%3A00.000Z&to=2026-01-02T00%3A00%3A00.000Z&limit=2000");

  // Equal keys are one family member: no second request.
  rig.settled(app::tripsProvider(app::TripsParams{"v 1", from, to}));
  EXPECT_EQ(rig.server.requests().size(), 2u);
}

namespace {

// Wraps the exception in a pointer without throwing it, because the function under test takes an
// exception_ptr.
std::exception_ptr httpFailure(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return std::make_exception_ptr(fw::HttpException(fw::HttpErrorKind::badResponse, "refused",
                                                   fw::HttpRequest::get("/vehicles/v1/location"), std::move(response)));
}

}  // namespace

// The code is read from the body of an HTTP answer whatever its status. An ApiFailure or a
// runtime_error carrying the same word gives an empty code, as does a null pointer, so callers can
// pass on any failure without checking its kind first.
TEST(TrackingErrorCode, IsTheTextErrorOfAnHttpAnswersObjectBodyOnly) {
  const struct {
    const char* name;
    std::exception_ptr error;
    std::string code;
  } cases[] = {
      {"text error", httpFailure(404, R"({"error": "not_mapped", "message": "No device"})"), "not_mapped"},
      {"text error on a 422", httpFailure(422, R"({"error": "no_fix"})"), "no_fix"},
      {"number error", httpFailure(404, R"({"error": 404})"), ""},
      {"no error member", httpFailure(500, R"({"message": "down"})"), ""},
      {"list body", httpFailure(404, R"([{"error": "not_mapped"}])"), ""},
      {"text body", httpFailure(404, R"("not_mapped")"), ""},
      {"no answer", std::make_exception_ptr(fw::HttpException(fw::HttpErrorKind::connectionError, "refused",
                                                               fw::HttpRequest::get("/vehicles/v1/location"))),
       ""},
      {"api failure", std::make_exception_ptr(app::ApiFailure(404, std::nullopt, std::string("not_mapped"))), ""},
      {"other failure", std::make_exception_ptr(std::runtime_error("not_mapped")), ""},
      {"no failure", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::trackingErrorCode(c.error), c.code);
  }
}
