// The portal's readers over the edge cases of their answers: defaults, the derived values,
// the kinds each rule accepts, and the counters and objects that fail a whole answer.
#include <gtest/gtest.h>
#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include "data/client/client_api.h"
#include "data/client/client_company.h"
#include "data/client/client_order.h"
#include "data/client/client_profile.h"
#include "data/client/client_site.h"
#include "data/client/client_track.h"

using fw::Json;

namespace {

Json parsed(const char* text) { return Json::parse(text); }

}  // namespace

// The rows fix two derived values. Approval is awaited when the status is missing, empty or
// "confirmed", and no longer once the order is in progress or delivered. Progress is delivered
// over requested volume, so 4 of 10 gives 0.4.
TEST(ClientRecords, OrdersAndTheirDerivedValues) {
  const struct {
    const char* name;
    const char* json;
    bool awaiting;
    // Progress stays between 0 and 1 in these rows: 9 delivered of 8 requested would be 1.125 and
    // reads 1, and a requested volume of 0 gives 0 instead of a division by zero. A volume sent as
    // text also ends at 0 and does not throw, unlike the counters tested further down.
    double progress;
  } cases[] = {
      {"no status", R"({"id": 7})", true, 0},
      {"confirmed", R"({"status": "confirmed", "requestedVolumeM3": 10, "deliveredVolumeM3": 4})", true, 0.4},
      {"delivered", R"({"status": "delivered", "requestedVolumeM3": 10, "deliveredVolumeM3": 10})", false, 1},
      {"nothing requested", R"({"status": "in_progress", "requestedVolumeM3": 0, "deliveredVolumeM3": 5})", false, 0},
      {"more delivered", R"({"status": "in_progress", "requestedVolumeM3": 8, "deliveredVolumeM3": 9})", false, 1},
      {"a volume as text", R"({"status": "", "requestedVolumeM3": "10", "deliveredVolumeM3": 4})", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const app::ClientOrder order = app::ClientOrder::fromJson(parsed(c.json));
    EXPECT_EQ(order.awaitingApproval(), c.awaiting);
    EXPECT_DOUBLE_EQ(order.progress(), c.progress);
  }
  // An answer with nothing but an id must still give an order that can be shown. The numeric id 7
  // becomes the text "7", while the site and the estimate stay empty rather than turning into
  // default objects.
  const app::ClientOrder order = app::ClientOrder::fromJson(parsed(R"({"id": 7})"));
  EXPECT_EQ(order.id, "7");
  EXPECT_EQ(order.status, "pending");
  EXPECT_EQ(order.requestNumber, "—");
  EXPECT_FALSE(order.site);
  EXPECT_FALSE(order.eta);
}

TEST(ClientRecords, TheOrdersNestedParts) {
  const app::ClientOrder order = app::ClientOrder::fromJson(parsed(R"({
      "mix": {"id": "m1", "code": "B25"}, "pumpRequired": "true", "deliveryDate": "2025-03-07T00:00:00+01:00",
      "site": {"id": 4, "name": "", "latitude": 36.7},
      "nextTrip": {"eta": {"state": "en_route", "basis": "live", "minutes": 12.9}},
      "trips": [{"id": "t1", "tripNumber": 1.7}, 3, "x", {"id": "t2", "status": "in_transit"}]})"));
  EXPECT_EQ(order.mixId, "m1");
  EXPECT_EQ(order.mixName, "B25");
  // Only a JSON boolean sets the flag, so the text "true" leaves it false.
  EXPECT_FALSE(order.pumpRequired);
  ASSERT_TRUE(order.deliveryDate);
  // The offset is applied and the instant kept in UTC: midnight at +01:00 on 7 March is 23:00 on 6
  // March. Code that wants the local day has to convert back first.
  EXPECT_EQ(order.deliveryDate->format_iso8601().raw(), "2025-03-06T23:00:00Z");
  ASSERT_TRUE(order.site);
  EXPECT_EQ(order.site->id, "4");
  EXPECT_EQ(order.site->name, "—");
  // A latitude without a longitude is no point, so half a position never reaches a map.
  EXPECT_FALSE(order.site->point());
  ASSERT_TRUE(order.eta);
  EXPECT_TRUE(order.eta->isLive());
  // Fractions are cut off, not rounded: 12.9 minutes become 12, and the trip number 1.7 below
  // becomes 1.
  EXPECT_EQ(order.eta->minutes, 12);
  // The entries 3 and "x" are no objects and are skipped without failing the order. Of the four
  // entries two remain, so index 1 is t2, the trip in transit.
  ASSERT_EQ(order.trips.size(), 2u);
  EXPECT_EQ(order.trips[0].tripNumber, 1);
  EXPECT_FALSE(order.trips[0].trackable());
  EXPECT_TRUE(order.trips[1].trackable());
}

TEST(ClientRecords, TripsSitesMixesAndCompanies) {
  const app::ClientTrip trip = app::ClientTrip::fromJson(parsed(R"({"id": "t", "vehicle": "Mixer 4"})"));
  EXPECT_EQ(trip.status, "planned");
  EXPECT_EQ(trip.eta.state, "scheduled");
  EXPECT_EQ(trip.eta.basis, "none");
  EXPECT_FALSE(trip.eta.etaAt);
  // The vehicle must be an object with a name. A plain text in its place is ignored, not taken as
  // the name.
  EXPECT_FALSE(trip.vehicleName);

  const app::ClientSite pinned = app::ClientSite::fromJson(parsed(R"({"latitude": 36.7, "longitude": 3.05})"));
  ASSERT_TRUE(pinned.point());
  EXPECT_EQ(pinned.point()->longitude, 3.05);
  EXPECT_FALSE(app::ClientSite::fromJson(parsed(R"({"latitude": 36.7, "longitude": "3.05"})")).point());

  const app::ClientMix unnamed = app::ClientMix::fromJson(parsed(R"({"id": 3, "code": "B30"})"));
  // The code stands in for a missing name, yet the label prints it once, not as "B30 · B30".
  EXPECT_EQ(unnamed.name, "B30");
  EXPECT_EQ(unnamed.label(), "B30");
  EXPECT_EQ(app::ClientMix::fromJson(parsed(R"({"code": "B30", "name": "Dalle"})")).label(), "B30 · Dalle");
  EXPECT_EQ(app::ClientMix::fromJson(parsed(R"({})")).label(), "—");

  const app::ClientCompany phoneOnly =
      app::ClientCompany::fromJson(parsed(R"({"taxId": "", "phone": "021", "other": "x", "email": 5})"));
  // Just one of the four values survives: the empty text, the number 5 and the unknown key "other"
  // are all dropped.
  EXPECT_EQ(phoneOnly.values().size(), 1u);
  EXPECT_EQ(phoneOnly["phone"], "021");
  EXPECT_FALSE(phoneOnly["taxId"]);
  EXPECT_FALSE(phoneOnly.isComplete());
}

// A complete company has its commercial registration, its tax id and at least one of the two phone
// numbers, "phone" or "contactPhone". The last three rows each leave out one of these needs.
TEST(ClientRecords, CompletenessOfTheCompany) {
  const struct {
    const char* json;
    bool complete;
  } cases[] = {
      {R"({"commercialRegistration": "RC", "taxId": "NIF", "contactPhone": "05"})", true},
      {R"({"commercialRegistration": "RC", "taxId": "NIF", "phone": "021"})", true},
      {R"({"commercialRegistration": "RC", "contactPhone": "05"})", false},
      {R"({"commercialRegistration": "RC", "taxId": "NIF"})", false},
      {R"({"taxId": "NIF", "phone": "021"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::ClientCompany::fromJson(parsed(c.json)).isComplete(), c.complete);
  }
}

TEST(ClientRecords, TheProfileTakesItsDefaults) {
  // Values of the wrong kind count as missing: an array is no customer object, and the number 1 is
  // not the boolean true.
  const app::ClientProfile bare = app::ClientProfile::fromJson(parsed(R"({"customer": [], "companyReader": 1})"));
  EXPECT_EQ(bare.customerName, "—");
  EXPECT_EQ(bare.organizationName, "TOLBRENN");
  EXPECT_EQ(bare.timeZone, "Africa/Algiers");
  EXPECT_FALSE(bare.companyReader);
  const app::ClientProfile full = app::ClientProfile::fromJson(parsed(
      R"({"customer": {"name": "Amrani", "taxId": "NIF"}, "organization": {"name": "Est", "timezone": "Europe/Paris"},
          "companyReader": true})"));
  EXPECT_EQ(full.customerName, "Amrani");
  // One customer object feeds both the display name and the company record, so the name can be
  // read from either.
  EXPECT_EQ(full.company["name"], "Amrani");
  EXPECT_EQ(full.company["taxId"], "NIF");
  EXPECT_EQ(full.timeZone, "Europe/Paris");
  EXPECT_TRUE(full.companyReader);
}

TEST(ClientRecords, CountersAreNumbersOrNull) {
  const struct {
    const char* json;
    std::optional<std::int64_t> total;  // none: the reading fails
  } cases[] = {
      {R"({"tripsTotal": 2.9})", 2},
      {R"({"tripsTotal": null})", 0},
      {R"({})", 0},
      {R"({"tripsTotal": "3"})", std::nullopt},
      {R"({"tripsTotal": true})", std::nullopt},
      {R"({"trips": [{"tripNumber": "1"}]})", std::nullopt},
      {R"({"nextTrip": {"eta": {"minutes": "5"}}})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A missing or null counter is 0 and 2.9 is cut to 2, but text or a boolean throws. The last
    // two rows place the bad counter inside a trip and inside an estimate, and the whole order
    // still fails.
    if (c.total)
      EXPECT_EQ(app::ClientOrder::fromJson(parsed(c.json)).tripsTotal, *c.total);
    else
      EXPECT_THROW(app::ClientOrder::fromJson(parsed(c.json)), fw::FormatError);
  }
}

TEST(ClientRecords, TheTrackNeedsItsTripAndBothTruckNumbers) {
  const app::ClientTrack moving = app::ClientTrack::fromJson(
      parsed(R"({"trip": {"id": "t"}, "site": {"id": "s"}, "truck": {"latitude": 36.7, "longitude": 3.1}})"));
  ASSERT_TRUE(moving.truckPosition);
  EXPECT_EQ(moving.truckPosition->latitude, 36.7);
  ASSERT_TRUE(moving.site);
  // An empty trip object is enough for a track. The text latitude costs only the truck's position
  // and the site 4 only the site, while a missing trip or one that is no object throws.
  const app::ClientTrack textFix =
      app::ClientTrack::fromJson(parsed(R"({"trip": {}, "site": 4, "truck": {"latitude": "36.7", "longitude": 3.1}})"));
  EXPECT_FALSE(textFix.truckPosition);
  EXPECT_FALSE(textFix.site);
  EXPECT_THROW(app::ClientTrack::fromJson(parsed(R"({"site": {}})")), fw::FormatError);
  EXPECT_THROW(app::ClientTrack::fromJson(parsed(R"({"trip": "t"})")), fw::FormatError);
}

TEST(ClientRecords, ThePictureTravelsAsAStandardDataUrl) {
  // The explicit length 4 is needed because the third byte is zero and would end a C string. The
  // bytes ff fe 00 encode to "//4A" and the last one, 3f, to "Pw==", which covers both the
  // standard alphabet's slash and the padding.
  EXPECT_EQ(app::ClientApi::dataUrl(std::string("\xff\xfe\x00?", 4), "image/png"), "data:image/png;base64,//4APw==");
}
