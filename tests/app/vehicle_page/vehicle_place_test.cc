// The vehicle's place: what the reader makes of each member of the answer, and what the
// provider makes of the server's refusals, an empty answer and a wrong shape.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/vehicle_page/vehicle_place.h"
#include "data/vehicle_page/vehicle_place_provider.h"

using fw::Json;
using shared_data::DataRig;
using testsupport::LoopbackReply;

TEST(VehiclePlaceReader, ScalarMembers) {
  struct Case {
    const char* name;
    const char* json;
    std::int64_t version;
    bool fromGps;
    bool canEdit;
  };
  // The version falls back to 1 when it is absent, is text or does not fit the integer. Fractions
  // are cut towards zero, so 3.9 gives 3 and -2.5 gives -2, not -3. The two flags are strict: only
  // the exact text "gps" and a real JSON true count.
  const Case cases[] = {
      {"all absent", R"({})", 1, false, false},
      {"a version 3.0", R"({"version": 3.0})", 3, false, false},
      {"a version 3.9 keeps its whole part", R"({"version": 3.9})", 3, false, false},
      {"a version -2.5", R"({"version": -2.5})", -2, false, false},
      {"a version as text", R"({"version": "3"})", 1, false, false},
      {"a version too large for an integer", R"({"version": 1e300})", 1, false, false},
      {"gps exactly", R"({"locationSource": "gps", "canEdit": true})", 1, true, true},
      {"GPS in capitals", R"({"locationSource": "GPS"})", 1, false, false},
      {"canEdit as text", R"({"canEdit": "true"})", 1, false, false},
      {"canEdit as 1", R"({"canEdit": 1})", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::VehiclePlace place = app::VehiclePlace::fromJson(Json::parse(c.json));
    EXPECT_EQ(place.version, c.version);
    EXPECT_EQ(place.fromGps, c.fromGps);
    EXPECT_EQ(place.canEdit, c.canEdit);
  }
}

TEST(VehiclePlaceReader, FixTimeReadsOnlyFromAnIsoText) {
  EXPECT_EQ(app::VehiclePlace::fromJson(Json::parse(R"({"fixAt": "2026-05-01T10:00:00Z"})")).fixAt->to_unix(),
            1777629600);
  // The number 1777629600 is the same instant as the text above, but a number is not accepted as a
  // time. Each of these inputs leaves the member empty instead of failing the whole reading.
  for (const char* json : {R"({"fixAt": "yesterday"})", R"({"fixAt": 1777629600})", R"({"fixAt": null})", "{}"}) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(app::VehiclePlace::fromJson(Json::parse(json)).fixAt.has_value());
  }
}

TEST(VehiclePlaceReader, Location) {
  const auto full = app::VehiclePlace::fromJson(
      Json::parse(R"({"location": {"type": "site", "id": "s1", "name": "Dépôt Rouiba", "isBase": true}})"));
  EXPECT_EQ(full.locationType, "site");
  EXPECT_EQ(full.locationId, "s1");
  EXPECT_EQ(full.locationName, "Dépôt Rouiba");
  EXPECT_TRUE(full.isBase);
  // A location that is not an object is ignored as a whole. Inside an object each member is judged
  // alone: empty texts count as absent, the numeric id 7 is dropped and the text "true" does not
  // set isBase.
  for (const char* json : {R"({"location": "s1"})", R"({"location": ["s1"]})",
                           R"({"location": {"type": "", "id": 7, "name": "", "isBase": "true"}})"}) {
    SCOPED_TRACE(json);
    const auto place = app::VehiclePlace::fromJson(Json::parse(json));
    // The three optionals are joined with "or", so the check fails if even one of them holds a
    // value.
    EXPECT_FALSE(place.locationType || place.locationId || place.locationName);
    EXPECT_FALSE(place.isBase);
  }
}

TEST(VehiclePlaceReader, PlacesAreSitesThenConstructionSites) {
  // The construction sites come first in the input to show that the result does not follow the
  // order of the members. The entries "junk" and 5 are no objects and are skipped. Unlike the
  // location's id, a numeric id is accepted here: 12 becomes "12". A missing name becomes an empty
  // text, and an empty or numeric customer becomes none.
  const auto place = app::VehiclePlace::fromJson(Json::parse(R"({"places": {
      "constructionSites": [{"id": "c1", "name": "Tour B", "customer": "ACME"}, {"id": "c2", "name": "Pont",
                            "customer": ""}, {"id": "c3", "customer": 4}],
      "sites": [{"id": 12, "name": "Rouiba"}, "junk", {"id": "s2"}, 5]}})"));
  const std::vector<app::EnginPlace> expected = {
      {"12", "Rouiba", false, std::nullopt}, {"s2", "", false, std::nullopt}, {"c1", "Tour B", true, "ACME"},
      {"c2", "Pont", true, std::nullopt},    {"c3", "", true, std::nullopt},
  };
  EXPECT_EQ(place.places, expected);
  // Containers of the wrong type give an empty list, and no error.
  for (const char* json : {R"({"places": []})", R"({"places": {"sites": {"id": "s"}, "constructionSites": "c"}})"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(app::VehiclePlace::fromJson(Json::parse(json)).places.empty());
  }
}

TEST(VehiclePlaceProvider, AnswersRefusalsAndShapes) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool place;
    bool error;
  };
  // Three outcomes are kept apart: a place, no place without an error (an empty body, 403 and
  // 404), and an error (500, or valid JSON that is not an object).
  const Case cases[] = {
      {"a place", 200, R"({"version": 4, "location": {"id": "s1"}})", true, false},
      {"an empty body", 200, "", false, false},
      {"403", 403, R"({"error": "forbidden"})", false, false},
      {"404", 404, R"({"error": "not_found"})", false, false},
      {"500", 500, R"({"error": "boom"})", false, true},
      {"a list", 200, R"([{"version": 4}])", false, true},
      {"a text", 200, R"("ok")", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    rig.withoutStore();
    // The id v/1 has a slash, so the route is reached only if the provider encodes it as %2F.
    rig.server.on("GET", "/api/v1/vehicles/v%2F1/place", LoopbackReply::json(c.status, c.body));
    const auto failure = rig.failureOf(app::vehiclePlaceProvider("v/1"));
    EXPECT_EQ(failure != nullptr, c.error);
    if (!c.error) {
      const auto place = rig.settled(app::vehiclePlaceProvider("v/1"));
      // This must be an assertion, as the members of the place are read below only when it holds
      // one.
      ASSERT_EQ(place.has_value(), c.place);
      if (place) {
        EXPECT_EQ(place->version, 4);
        EXPECT_EQ(place->locationId, "s1");
      }
    }
    const auto asked = rig.requestsTo("GET", "/api/v1/vehicles/v%2F1/place");
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked[0].query.empty());
  }
}
