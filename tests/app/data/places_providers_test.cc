// Points of interest and geocoding against a scripted backend and a real offline store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/places/place_providers.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;

namespace {

// Keeps the order of the list, so comparing names also checks how the points are sorted.
std::vector<std::string> namesOf(const std::vector<app::Poi>& pois) {
  std::vector<std::string> names;
  for (const auto& p : pois) names.push_back(p.name);
  return names;
}

}  // namespace

TEST(Pois, ServerOrderOnlineSortedLocally) {
  {
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/pois", LoopbackReply::json(200, R"({"pois": [{"name": "b"}, {"name": "A"}]})"));
    // With no store the reply's own order stands, b before A; the block below reads the same names
    // from the store and gets A first.
    EXPECT_EQ(namesOf(rig.settled(app::poisProvider(OrgKey(kOrg)))), (std::vector<std::string>{"b", "A"}));
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/pois").at(0).rawQuery, "orgId=org-1");
  }
  {
    DataRig rig;
    rig.withStore();
    rig.putServerRow("pois", Json{{"id", "p1"}, {"name", "b"}, {"lat", 1}, {"version", 1}});
    rig.putServerRow("pois", Json{{"id", "p2"}, {"name", "A"}, {"version", 1}});
    rig.markReady("pois");
    const auto pois = rig.settled(app::poisProvider(OrgKey(kOrg)));
    EXPECT_EQ(namesOf(pois), (std::vector<std::string>{"A", "b"}));
    // The second point is p1 once sorted. Its stored row has the short name "lat", which the
    // reader takes as the latitude.
    EXPECT_EQ(pois[1].latitude, 1);
    // A refresh could start after the provider has settled, so the test waits up to 300 ms for a
    // first request instead of looking at the list at once.
    EXPECT_FALSE(rig.server.waitForRequests(1, std::chrono::milliseconds(300)))
        << "no background refresh of points of interest";
  }
}

TEST(Pois, NoOrganisationNoRequestAndOfflineFallsBack) {
  {
    DataRig rig;
    rig.withoutStore();
    // An empty organisation id counts as none: the list is empty and no request is sent.
    EXPECT_TRUE(rig.settled(app::poisProvider(OrgKey(""))).empty());
    EXPECT_TRUE(rig.server.requests().empty());
  }
  {
    DataRig rig;
    rig.goOffline();
    rig.withStore();
    // Unlike the store test above, "pois" is not marked ready here, yet the stored row is still
    // the answer when offline.
    rig.putServerRow("pois", Json{{"id", "p1"}, {"name", "Depot"}, {"version", 1}});
    EXPECT_EQ(namesOf(rig.settled(app::poisProvider(OrgKey(kOrg)))), (std::vector<std::string>{"Depot"}));
  }
}

TEST(Address, CoordinatesAsLocaleFreeNumbersAndNoneOnAnyFailure) {
  DataRig rig;
  rig.withoutStore();
  // The latitude picks the outcome: an address with spaces around it, a blank one, or a 500 for
  // other values.
  rig.server.on("GET", "/api/v1/geocode/reverse", [](const RecordedRequest& r) {
    if (r.queryValue("lat") == "36.7539") return LoopbackReply::json(200, R"({"address": " Rue Didouche Mourad "})");
    if (r.queryValue("lat") == "1.0") return LoopbackReply::json(200, R"({"address": "  "})");
    return LoopbackReply::json(500, "{}");
  });
  // Set to false beforehand so that a call that marked the app online after a reply would show at
  // the end of the test.
  rig.setOnline(false);
  // The coordinates are rounded before they form the key, so 36.75385 and 3.05877 are sent as
  // 36.7539 and 3.0588.
  EXPECT_EQ(rig.settled(app::addressProvider(app::AddressParams{app::roundCoord(36.75385), app::roundCoord(3.05877)})),
            "Rue Didouche Mourad");
  EXPECT_EQ(rig.server.requests().at(0).rawQuery, "lat=36.7539&lng=3.0588");
  EXPECT_EQ(rig.settled(app::addressProvider(app::AddressParams{1.0, 2.0})), std::nullopt);
  // This latitude gets the 500, which the provider turns into no address instead of an error.
  EXPECT_EQ(rig.settled(app::addressProvider(app::AddressParams{9.0, 9.0})), std::nullopt);
  EXPECT_FALSE(rig.online()) << "geocoding leaves the online flag alone";
}

TEST(Address, OfflineIsNoneToo) {
  DataRig rig;
  rig.goOffline();
  rig.withoutStore();
  // The failed connection also gives no address, and the online flag stays true.
  EXPECT_EQ(rig.settled(app::addressProvider(app::AddressParams{1.0, 2.0})), std::nullopt);
  EXPECT_TRUE(rig.online());
}

TEST(SearchPlaces, TrimmedQueryAndFailuresReachTheCaller) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/geocode/search", [](const RecordedRequest& r) {
    // Matches only when the spaces and the line break around the query were removed first. The
    // second result has its coordinates as text, so it is dropped.
    if (r.queryValue("q") == "rue didouche")
      return LoopbackReply::json(200, R"({"results": [{"label": "Rue Didouche", "latitude": 36.77, "longitude": 3.05},
                                                     {"label": "x", "latitude": "1", "longitude": "2"}]})");
    return LoopbackReply::json(503, "{}");
  });
  fw::WidgetRef ref(rig.container(), [] {});
  const auto matches = fw::runSync(app::searchPlaces(ref, "  rue didouche \n"));
  EXPECT_EQ(matches, (std::vector<app::PlaceMatch>{{"Rue Didouche", 36.77, 3.05}}));
  EXPECT_EQ(rig.server.requests().at(0).rawQuery, "q=rue+didouche");
  // Unlike the address lookup, a failed search throws, and the status of the reply stays readable.
  // FAIL is reached only when nothing was thrown.
  try {
    fw::runSync(app::searchPlaces(ref, "elsewhere"));
    FAIL() << "the failure was swallowed";
  } catch (const fw::HttpException& e) {
    EXPECT_EQ(e.statusCode(), 503);
  }
}
