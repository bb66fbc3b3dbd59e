/*
 * Feeds literal coordinates and parsed JSON to the place types and compares the results exactly,
 * with no server or store. The readers differ in strictness: app::Poi takes alternative member
 * names and numbers written as text and falls back to defaults, while app::PlaceMatch drops an
 * incomplete result. The address tests cover the rounding of coordinates, their use as a hashed
 * key and the reading of the reply.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/places/address_params.h"
#include "data/places/place_match.h"
#include "data/places/poi.h"
#include "data/places/reverse_address.h"

using fw::Json;

namespace {
}  // namespace

TEST(RoundCoord, FourDecimalsHalvesAwayFromZero) {
  struct Case {
    double value, rounded;
  };
  // Rounding is done in one step: 12.34564999 gives 12.3456, whereas going through five decimals
  // first would give 12.34565 and then 12.3457. Halves move away from zero on both sides, so
  // -3.04215 gives -3.0422.
  const std::vector<Case> cases = {
      {36.75385, 36.7539}, {-3.04215, -3.0422}, {36.75384, 36.7538}, {0.00005, 0.0001},
      {-0.00005, -0.0001}, {3.0, 3.0},          {12.34564999, 12.3456}, {0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    EXPECT_EQ(app::roundCoord(c.value), c.rounded);
  }
}

TEST(AddressParams, ValueEqualityAndHash) {
  using app::AddressParams;
  const std::hash<AddressParams> hash;
  EXPECT_EQ((AddressParams{36.7539, 3.0588}), (AddressParams{36.7539, 3.0588}));
  EXPECT_EQ(hash(AddressParams{36.7539, 3.0588}), hash(AddressParams{36.7539, 3.0588}));
  EXPECT_NE((AddressParams{36.7539, 3.0588}), (AddressParams{3.0588, 36.7539}));
  // The two zeros compare equal, so they must hash alike too; a hash of the raw bits would break
  // that rule and lose the key in a hashed container.
  EXPECT_EQ((AddressParams{0.0, 1}), (AddressParams{-0.0, 1}));
  EXPECT_EQ(hash(AddressParams{0.0, 1}), hash(AddressParams{-0.0, 1}));
  const AddressParams nan{std::nan(""), 1};
  EXPECT_FALSE(nan == nan);
}

TEST(Poi, MembersTableAndWrite) {
  struct Case {
    const char* object;
    app::Poi poi;
  };
  // When several names are given, organizationId wins over orgId and lng over lon. A numeric id
  // becomes text, a null name becomes empty, and a coordinate that cannot be read becomes 0.
  const std::vector<Case> cases = {
      {R"({})", {"", "", "", "", 0, 0}},
      {R"({"id": 7, "orgId": "o1", "name": "Plant", "description": "North", "latitude": 36.1, "longitude": 3.2})",
       {"7", "o1", "Plant", "North", 36.1, 3.2}},
      {R"({"id": "p", "organizationId": "o2", "orgId": "o1", "lat": "36.5", "lon": "-1.5"})",
       {"p", "o2", "", "", 36.5, -1.5}},
      {R"({"lat": 1, "lng": 2, "lon": 3, "name": null})", {"", "", "", "", 1, 2}},
      {R"({"latitude": "x", "longitude": [1]})", {"", "", "", "", 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(app::Poi::fromJson(Json::parse(c.object)), c.poi);
  }
  const app::Poi poi{"7", "o1", "Plant", "", 36.0, 3.5};
  // Comparing the dumped text fixes the order of the members and the single name written for each,
  // whichever name was read.
  EXPECT_EQ(poi.toJson().dump(),
            R"({"id":"7","organizationId":"o1","name":"Plant","description":"","latitude":36.0,"longitude":3.5})");
  EXPECT_EQ(app::Poi::fromJson(poi.toJson()), poi);
}

TEST(Poi, ListShapes) {
  struct Case {
    const char* reply;
    std::size_t count;
  };
  // A null "pois" lets the search go on to "data", but an object there ends it with an empty list.
  // Elements that are not objects are skipped, while an empty object still counts as one point.
  const std::vector<Case> cases = {
      {R"([{"id": 1}, 2])", 1},          {R"({"pois": [{"id": 1}, {"id": 2}]})", 2},
      {R"({"pois": null, "data": [{}]})", 1}, {R"({"pois": {}, "data": [{}]})", 0},
      {R"({"items": [{}, {}, {}]})", 3},  {R"(7)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(app::parsePois(Json::parse(c.reply)).size(), c.count);
  }
}

TEST(ReverseAddress, OnlyTextThatIsNotBlank) {
  struct Case {
    const char* body;
    std::optional<std::string> address;
  };
  const std::vector<Case> cases = {
      {R"({"address": " Rue Didouche Mourad, Alger "})", "Rue Didouche Mourad, Alger"},
      {R"({"address": "   "})", std::nullopt},
      {R"({"address": 12})", std::nullopt},
      {R"({})", std::nullopt},
      {R"("Alger")", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(app::parseReverseAddress(Json::parse(c.body)), c.address);
  }
}

TEST(PlaceMatch, OnlyCompleteResults) {
  const auto matches = app::PlaceMatch::listFrom(Json::parse(R"({"results": [
    {"label": "Alger", "latitude": 36.75, "longitude": 3.06},
    {"latitude": 35.7, "longitude": -0.6},
    {"label": "Oran", "latitude": "35.7", "longitude": "-0.6"},
    {"label": 5, "latitude": 1, "longitude": 2},
    "Blida",
    {"label": "Tlemcen", "latitude": 34, "longitude": -1}
  ]})"));
  // Coordinates given as text or a label that is not text drop the result, and the two that remain
  // keep their order.
  EXPECT_EQ(matches, (std::vector<app::PlaceMatch>{{"Alger", 36.75, 3.06}, {"Tlemcen", 34, -1}}));
  // Unlike parsePois, a bare array is not accepted: the list must be under "results".
  EXPECT_TRUE(app::PlaceMatch::listFrom(Json::parse(R"([{"label": "Alger", "latitude": 1, "longitude": 2}])")).empty());
  EXPECT_TRUE(app::PlaceMatch::listFrom(Json::parse(R"({"results": {"label": "Alger"}})")).empty());
}
