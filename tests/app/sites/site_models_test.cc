// The site models as the server and the offline store give them: every reading rule
// with its fallbacks, the drafts byte for byte, the validation order, the patch rule and
// the site pin answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/local/row_tables.h"
#include "data/missions/mission.h"
#include "data/site_pins/site_pins.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"
#include "data/sites/site_drafts.h"
#include "data/sites/site_dto_mapper.h"
#include "data/sites/site_vehicle_visit.h"

using app::CompanySite;
using app::ConstructionSite;
using fw::Json;

namespace {

// Turns a table's literal into the value the fromJson readers take, so the cases keep the JSON
// types a server would send: "3" and 3 stay different inputs.
Json parsed(const char* text) { return Json::parse(text); }

}  // namespace

// Each case runs through both readers, fromJson on the parsed value and fromRowText on the raw
// text, so a rule changed in one of them alone fails here. A check looks only at the members its
// case is about; whole sites are compared in the next test.
TEST(SiteModels, ConstructionSiteReadingRules) {
  struct Case {
    const char* name;
    const char* json;
    // Holds a lambda that makes the expectations itself, because the cases look at members of
    // different types: optional texts, numbers, counts and flags.
    std::function<void(const ConstructionSite&)> check;
  };
  // The general pattern is that a value of the wrong JSON type reads as missing and is not
  // converted. A text volume "12" gives no volume, and a text count "3" gives 0. The exceptions
  // are the id and the geofenceId, where a number counts as a value.
  const std::vector<Case> cases = {
      {"an empty customerId is none", R"({"customerId": ""})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.customerId, std::nullopt); }},
      {"a numeric customerId is none", R"({"customerId": 5})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.customerId, std::nullopt); }},
      {"customerName from the customer object", R"({"customer": {"name": "Acme"}, "customerId": "c1"})",
       [](const ConstructionSite& s) {
         // The customer object supplies only what the top level lacks. Here there is no
         // customerName, so the name comes from customer.name, while the id is the row's own
         // customerId.
         EXPECT_EQ(s.customerName, "Acme");
         EXPECT_EQ(s.customerId, "c1");
       }},
      {"customerName wins over the customer object", R"({"customerName": "Own", "customer": {"name": "Acme"}})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.customerName, "Own"); }},
      {"a customer name that is not text", R"({"customer": {"name": 3}})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.customerName, std::nullopt); }},
      {"requested volume 12", R"({"requestedVolumeM3": 12, "volumeM3": 3})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.requestedVolumeM3, 12.0); }},
      {"volume 8.5 when requested is missing", R"({"volumeM3": 8.5})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.requestedVolumeM3, 8.5); }},
      {"volumes as text", R"({"requestedVolumeM3": "12", "volumeM3": "8.5"})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.requestedVolumeM3, std::nullopt); }},
      {"mission count", R"({"_count": {"missions": 3}})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.missionCount, 3); }},
      {"mission count truncated", R"({"_count": {"missions": 3.9}})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.missionCount, 3); }},
      {"mission count as text", R"({"_count": {"missions": "3"}})",
       [](const ConstructionSite& s) { EXPECT_EQ(s.missionCount, 0); }},
      {"_count not an object", R"({"_count": 3})", [](const ConstructionSite& s) { EXPECT_EQ(s.missionCount, 0); }},
      {"status default and archived", R"({"status": null})",
       [](const ConstructionSite& s) {
         // A null status counts as missing and becomes "active", so the site is not archived. The
         // comparison is exact: "Active" with a capital, in the next case, is already archived.
         EXPECT_EQ(s.status, "active");
         EXPECT_FALSE(s.isArchived());
       }},
      {"any other status is archived", R"({"status": "Active"})",
       [](const ConstructionSite& s) { EXPECT_TRUE(s.isArchived()); }},
      {"an empty geofenceId", R"({"geofenceId": ""})", [](const ConstructionSite& s) { EXPECT_FALSE(s.hasGeofence); }},
      {"a numeric geofenceId", R"({"geofenceId": 42})", [](const ConstructionSite& s) { EXPECT_TRUE(s.hasGeofence); }},
      {"id 17 as text, version truncated", R"({"id": 17, "version": 4.7, "name": null})",
       [](const ConstructionSite& s) {
         // A numeric id becomes its decimal text, whereas a numeric customerId is dropped. The
         // version is cut, not rounded, so 4.7 gives 4, and a null name becomes an empty text
         // because the name is not optional.
         EXPECT_EQ(s.id, "17");
         EXPECT_EQ(s.version, 4);
         EXPECT_EQ(s.name, "");
       }},
      {"texts only when text, coordinates only numbers",
       R"({"reference": 9, "address": "Rue 1", "latitude": "36.7", "longitude": 3, "notes": "n", "contactPhone": null})",
       [](const ConstructionSite& s) {
         // The number 9 is not turned into text here, unlike a numeric id.
         EXPECT_EQ(s.reference, std::nullopt);
         EXPECT_EQ(s.address, "Rue 1");
         // Text is never parsed into a coordinate, so "36.7" gives none, while the JSON integer 3
         // on the other axis is accepted and widened to 3.0.
         EXPECT_EQ(s.latitude, std::nullopt);
         EXPECT_EQ(s.longitude, 3.0);
         EXPECT_EQ(s.notes, "n");
         EXPECT_EQ(s.contactPhone, std::nullopt);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(ConstructionSite::fromJson(parsed(c.json)));
    // The same rules from the stored text, read without parsing it whole.
    c.check(ConstructionSite::fromRowText(c.json));
  }
  // A value that is no object gives a default site instead of throwing, so one bad element cannot
  // stop the reading of a list.
  EXPECT_EQ(ConstructionSite::fromJson(Json("not an object")), ConstructionSite());
}

// A site read from its row's text is the site of the text parsed, whatever the text
// holds (escapes, repeated keys, numbers out of range, nested values, text that is no
// JSON), though the row is never built whole.
TEST(SiteModels, ConstructionSitesFromRowTextsAreThoseOfTheParsedRows) {
  // Eighty arrays nested in an unknown member, which the text reader has to skip to its matching
  // end without losing the name already read or mistaking an inner bracket for the end of the row.
  std::string deep = R"({"name": "deep", "extra": )";
  for (int i = 0; i < 80; ++i) deep += "[";
  for (int i = 0; i < 80; ++i) deep += "]";
  deep += "}";
  // The expectations after the loop pick entries by position (1, 3, 4, 5, 6, 10, 11 and 17), so a
  // new text belongs at the end; one put in the middle shifts those indices. The first seventeen
  // entries, 0 to 16, are readable objects, and 17 is the first broken one.
  const std::vector<std::string> texts = {
      R"({"id": "s1", "organizationId": "o", "name": "Chantier A", "customerId": "c1", "customerName": "Client",
          "requestedVolumeM3": 12.5, "reference": "R-1", "address": "Rue 2", "latitude": 36.75, "longitude": 3.05,
          "contactName": "Ali", "contactPhone": "0555", "status": "active", "notes": "n", "geofenceId": "g1",
          "version": 3, "pending": false, "syncOrigin": "server"})",
      R"({"id": "s2", "name": "Caf\u00e9 \"A\"\n", "notes": "a\\b\/c", "address": "\ud83c\udfd7 site"})",
      "{\"name\": \"\xc3\x89"
      "cole \xe2\x9c\x93 \xd9\x88\xd8\xb1\xd8\xb4\xd8\xa9\", \"customerName\": \"\xf0\x9f\x8f\x97\"}",
      R"({"na\u006de": "Escaped key", "id": "k"})",
      R"({"name": "first", "name": "second", "status": "archived"})",
      R"({"latitude": -0, "longitude": -0.0, "requestedVolumeM3": 0, "version": 1.5e3})",
      R"({"latitude": 1E2, "longitude": -1.25e-2, "version": -2.7})",
      R"({"version": 9223372036854775808, "latitude": 9223372036854775807})",
      R"({"version": -9223372036854775809})",
      R"({"name": 12.50, "id": 7, "status": true})",
      R"({"name": "N", "extra": {"a": [1, 2, {"b": null}], "c": "x\u00e9"}, "tags": [], "_count": {"missions": 4}})",
      R"({"_count": null, "name": "n", "customer": {"name": "Acme", "id": "c"}})",
      R"({"customer": "Acme", "geofenceId": true, "volumeM3": 2})",
      " \n{ \"name\" : \"w\" , \"id\":\"1\" }\t\r\n",
      "\xef\xbb\xbf{\"name\": \"bom\"}",
      deep,
      R"({})",
      // Not JSON objects, or not JSON: an empty object for both readers.
      R"({"name": "a")",
      R"({"name": "a"} x)",
      "{\"name\": \"\xc3\x28\"}",
      "{\"name\": \"\xc0\xaf\"}",
      "{\"name\": \"\xed\xa0\x80\"}",
      R"({"name": "\ud800"})",
      R"({"extra": "\udc00", "name": "x"})",
      "{\"name\": \"a\tb\"}",
      R"({"latitude": 01})",
      R"({"latitude": 1.})",
      R"({"latitude": .5})",
      R"({"latitude": -})",
      R"({"geofenceId": nul})",
      R"({"name": "x",})",
      R"([1, 2])",
      "null",
      "",
      R"({"name": "far", "longitude": 1e400})",
      // Repeated members whose values are built, of other kinds the second time, and values
      // built of the members that are read as texts.
      R"({"_count": {"missions": 1}, "_count": {"missions": 2.9}, "customer": {"name": "A", "name": "B"}})",
      R"({"customer": {"name": "A"}, "customer": 5, "latitude": 1, "latitude": "2", "notes": "n", "notes": null})",
      R"({"name": ["x", {"y": [true, null]}], "geofenceId": {}, "status": [], "id": {"a": 1, "a": 2}})",
      R"({"name": {"deep": [[{"name": "inner"}]]}, "id": "after", "_count": [{"missions": 3}]})",
      // Members of objects inside a top-level array are no row's.
      R"([{"name": "x", "_count": {"missions": 1}}])",
      R"({"name": "outer", "extra": [{"name": "inner", "_count": {"missions": 8}}]})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The parsed row is the reference: no expected site is written out for each text, so the loop
    // proves that the two readers agree, not that both are right. The checks on single values
    // below cover that second half.
    const Json row = app::RowTables::decodeRow(std::string_view(text));
    // Starts as false, and the reader reports through it whether the row itself has a "_count"
    // member. Presence is what counts, not the value: the text with "_count": null expects true
    // although its mission count is 0, and a "_count" inside "extra" expects false.
    bool ownCount = false;
    EXPECT_EQ(ConstructionSite::fromRowText(text, &ownCount), ConstructionSite::fromJson(row));
    EXPECT_EQ(ownCount, row.contains("_count"));
  }
  // What some of the texts hold, as the screens show it.
  const ConstructionSite escaped = ConstructionSite::fromRowText(texts[1]);
  EXPECT_EQ(escaped.name, "Caf\u00e9 \"A\"\n");
  // The JSON text a\\b\/c holds two escapes, a doubled backslash and an escaped slash, which leave
  // a single backslash and a plain slash.
  EXPECT_EQ(escaped.notes, "a\\b/c");
  EXPECT_EQ(escaped.address, "\xf0\x9f\x8f\x97 site");
  EXPECT_EQ(ConstructionSite::fromRowText(texts[3]).name, "Escaped key");
  // With a repeated key the last value wins, as in the parsed object, so a reader may not stop at
  // the first "name" it meets.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[4]).name, "second");
  // 1.5e3 is a whole number written with a fraction and an exponent, so it has to be read as a
  // floating value before it is cut to an integer.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[5]).version, 1500);
  // The cut goes towards zero: -2.7 gives -2, where rounding down would give -3.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[6]).version, -2);
  // The count follows an unknown object and an empty list, so it is only found if both are skipped
  // exactly.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[10]).missionCount, 4);
  // The null "_count" in front of it does not disturb the customer object, whose name stands in
  // for the missing customerName.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[11]).customerName, "Acme");
  // This text lacks its closing brace. The name "a" was already complete when the text ended, yet
  // it must not survive: a broken row gives the default site, never a half-filled one.
  EXPECT_EQ(ConstructionSite::fromRowText(texts[17]), ConstructionSite());
}

// Company sites share the general reading rules but differ in three ways checked here: the radius
// is rounded rather than cut, the geofence id is kept beside its flag, and the count is that of
// vehicles. There is one reader to check, fromJson.
TEST(SiteModels, CompanySiteReadingRules) {
  struct Case {
    const char* name;
    const char* json;
    std::function<void(const CompanySite&)> check;
  };
  // Halves round away from zero in both directions, so 249.5 becomes 250 and -0.5 becomes -1.
  // Nothing is clamped on reading: the negative radius is kept as it came.
  const std::vector<Case> cases = {
      {"radius 249.5 rounds to 250", R"({"radiusM": 249.5})", [](const CompanySite& s) { EXPECT_EQ(s.radiusM, 250); }},
      {"radius -0.5 rounds away from zero", R"({"radiusM": -0.5})",
       [](const CompanySite& s) { EXPECT_EQ(s.radiusM, -1); }},
      {"radius as text", R"({"radiusM": "300"})", [](const CompanySite& s) { EXPECT_EQ(s.radiusM, std::nullopt); }},
      {"type and status defaults", R"({})",
       [](const CompanySite& s) {
         // An empty object still gives both texts, so code that shows a company site never has to
         // handle a missing type or status.
         EXPECT_EQ(s.type, "other");
         EXPECT_EQ(s.status, "active");
       }},
      {"type as it comes", R"({"type": "pour", "status": "inactive"})",
       [](const CompanySite& s) {
         // Reading does not check the type against a list: "pour" is kept here, although a draft
         // with that type is refused by validationError further down.
         EXPECT_EQ(s.type, "pour");
         EXPECT_EQ(s.status, "inactive");
       }},
      {"an empty geofenceId", R"({"geofenceId": ""})",
       [](const CompanySite& s) {
         // The flag and the id go together: an empty text is no geofence and leaves no id either.
         EXPECT_FALSE(s.hasGeofence);
         EXPECT_EQ(s.geofenceId, std::nullopt);
       }},
      {"geofenceId 42", R"({"geofenceId": 42})",
       [](const CompanySite& s) {
         // A numeric id counts as a geofence and is stored as its text, "42", in the same way as
         // the site's own id.
         EXPECT_TRUE(s.hasGeofence);
         EXPECT_EQ(s.geofenceId, "42");
       }},
      {"vehicle count", R"({"_count": {"vehicles": 2}})", [](const CompanySite& s) { EXPECT_EQ(s.vehicleCount, 2); }},
      {"vehicle count not a number", R"({"_count": {"vehicles": null}})",
       [](const CompanySite& s) { EXPECT_EQ(s.vehicleCount, 0); }},
      {"id 17", R"({"id": 17})", [](const CompanySite& s) { EXPECT_EQ(s.id, "17"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(CompanySite::fromJson(parsed(c.json)));
  }
}

TEST(SiteModels, VisitsMissionsAndAnswers) {
  const auto visit = app::SiteVehicleVisit::fromJson(
      parsed(R"({"vehicle": {"id": 4, "name": "Truck", "plate": "12-A"}, "lastMissionAt": "2026-01-02T08:00:00Z"})"));
  // The id, name and plate come from the nested vehicle object, while lastMissionAt is read beside
  // it.
  EXPECT_EQ(visit.id, "4");
  // Name and plate are joined by a bullet with a space on each side.
  EXPECT_EQ(visit.label(), "Truck \u2022 12-A");
  EXPECT_EQ(visit.lastMissionAt, "2026-01-02T08:00:00Z");
  // A vehicle given as plain text is not taken for an id. The visit is still made, with empty
  // texts, and the numeric time is dropped.
  const auto bare = app::SiteVehicleVisit::fromJson(parsed(R"({"vehicle": "v1", "lastMissionAt": 5})"));
  EXPECT_EQ(bare.id, "");
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.lastMissionAt, std::nullopt);
  // An empty plate counts as no plate, so the label is the name alone with no bullet left hanging.
  EXPECT_EQ(app::SiteVehicleVisit::fromJson(parsed(R"({"vehicle": {"name": "T", "plate": ""}})")).label(), "T");

  const auto mission =
      app::Mission::fromJson(parsed(R"({"id": "m1", "missionNumber": 7, "vehicle": {"id": "v", "name": "T"}})"));
  EXPECT_EQ(mission.missionNumber, "7");
  // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(mission.vehicle);
  EXPECT_EQ(mission.vehicle->plate, std::nullopt);
  EXPECT_EQ(app::Mission::fromJson(parsed(R"({"vehicle": null})")).vehicle, std::nullopt);

  // A "site" of the wrong kind gives an empty object, which the model readers then turn into
  // default values, so callers need no separate check.
  EXPECT_EQ(app::SiteDtoMapper::siteFromResponse(parsed(R"({"site": [1]})")), Json::object());
  EXPECT_EQ(app::SiteDtoMapper::siteFromResponse(parsed(R"({"site": {"id": "s"}})")), parsed(R"({"id": "s"})"));
  // The list is only looked for under "sites": a bare array, or an object where the list should
  // be, gives no sites rather than an error.
  EXPECT_TRUE(app::SiteDtoMapper::companySites(parsed(R"([{"id": "s"}])")).empty());
  EXPECT_TRUE(app::SiteDtoMapper::companySites(parsed(R"({"sites": {"id": "s"}})")).empty());
  // An element that is no object is skipped and its neighbours are kept, so the 3 between the two
  // sites costs nothing but itself.
  EXPECT_EQ(app::SiteDtoMapper::companySites(parsed(R"({"sites": [{"id": "a"}, 3, {"id": "b"}]})")).size(), 2u);
}

// The bodies are compared as dumped text, so the order of the members, the trimming and the
// left-out members are all fixed at once.
TEST(SiteDrafts, BodiesInMemberOrder) {
  // The blank address is left out of the body altogether, not sent as "" or null, and the name
  // loses its outer spaces.
  app::CompanySiteDraft company{"org-1", "  Plant  ", "concrete_plant", "  ", 36.7, 3.05, 300};
  EXPECT_EQ(
      company.toJson().dump(),
      R"({"orgId":"org-1","name":"Plant","type":"concrete_plant","latitude":36.7,"longitude":3.05,"radiusM":300})");
  // The organisation id is the one text that is not trimmed: " o " travels with its spaces, while
  // " Rue 2 " becomes "Rue 2". The three empty optionals leave no member behind.
  app::CompanySiteDraft bare{" o ", "Depot", "depot", " Rue 2 ", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(bare.toJson().dump(), R"({"orgId":" o ","name":"Depot","type":"depot","address":"Rue 2"})");

  app::ConstructionSiteDraft site{"org-1", " Tour B ", " c1 ", "", " R-9 ", 36.0, 3.0, " Ali ", " "};
  // The body has its own order, not that of the initialiser: the coordinates are given before the
  // contact name above but come after it here. The empty text and the final blank one are left
  // out, and 36.0 keeps its fraction.
  EXPECT_EQ(site.toJson().dump(),
            R"({"orgId":"org-1","name":"Tour B","customerId":"c1","address":"R-9","contactName":"Ali",)"
            R"("latitude":36.0,"longitude":3.0})");
}

// The checks run in the order name, type, coordinates as a pair, latitude, longitude, and the
// answer is the name of the first field that fails, or none. Both kinds of draft get the same
// input.
TEST(SiteDrafts, ValidationStopsAtTheFirstWrongField) {
  struct Case {
    std::string name;
    std::string type;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // The two drafts have separate expectations because a construction site has no type to check.
    // "pour" with only a latitude stops at "type" for the company draft and gets as far as
    // "coordinates" for the other.
    std::optional<std::string> company;
    std::optional<std::string> construction;
  };
  // One letter over the limit: 120 letters pass and 121 are refused.
  const std::string long121(121, 'x');
  // 120 Arabic letters take 240 bytes in UTF-8. They must pass, which shows that the limit counts
  // characters and not bytes. The spaces put around them below would make 122, so trimming has to
  // come before counting.
  const std::string arabic120 = [] {
    std::string s;
    for (int i = 0; i < 120; ++i) s += "\u0628";
    return s;
  }();
  // The second case is wrong in name, type and coordinates and still reports only "name". The
  // limits themselves are valid: -90 passes and leaves the error to the longitude -180.5, and 90
  // with 180 passes whole. A single coordinate is refused as "coordinates" before its range is
  // looked at.
  const std::vector<Case> cases = {
      {"Plant", "concrete_plant", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"   ", "nope", 91.0, std::nullopt, "name", "name"},
      {" " + long121 + " ", "depot", std::nullopt, std::nullopt, "name", "name"},
      {" " + arabic120 + " ", "depot", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"Plant", "pour", 36.7, std::nullopt, "type", "coordinates"},
      {"Plant", "garage", 36.7, std::nullopt, "coordinates", "coordinates"},
      {"Plant", "office", 91.0, 200.0, "latitude", "latitude"},
      {"Plant", "other", -90.0, -180.5, "longitude", "longitude"},
      {"Plant", "depot", 90.0, 180.0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Cut to ten bytes so that the names of 120 letters and more do not flood the failure message;
    // the type helps to tell the cases apart.
    SCOPED_TRACE(c.name.substr(0, 10) + " " + c.type);
    app::CompanySiteDraft company{"o", c.name, c.type, std::nullopt, c.latitude, c.longitude, std::nullopt};
    EXPECT_EQ(company.validationError(), c.company);
    app::ConstructionSiteDraft site;
    site.name = c.name;
    site.latitude = c.latitude;
    site.longitude = c.longitude;
    EXPECT_EQ(site.validationError(), c.construction);
  }
}

// sitePatch compares the edited members with the saved ones after trimming, and keeps those whose
// value differs. Blank text, null and a missing member all count as the same empty value, which is
// sent as null when something was there before.
TEST(SiteDrafts, PatchKeepsOnlyRealChanges) {
  struct Case {
    const char* name;
    const char* saved;
    const char* edited;
    const char* patch;
  };
  // Numbers are compared by value, so 36 and 36.0 are equal and only the longitude is sent. Kinds
  // are not mixed, though: the text "5" and the number 5 differ, and the number travels.
  const std::vector<Case> cases = {
      {"null against empty text", R"({"reference": null})", R"({"reference": ""})", "{}"},
      {"missing against blanks", R"({})", R"({"reference": "  "})", "{}"},
      {"text against blanks travels as null", R"({"reference": "R-1"})", R"({"reference": "  "})",
       R"({"reference":null})"},
      {"blanks around a name", R"({"name": "Tour B"})", R"({"name": "  Tour B "})", "{}"},
      {"a changed name, trimmed", R"({"name": "Tour B"})", R"({"name": " Tour C "})", R"({"name":"Tour C"})"},
      {"numbers by value", R"({"latitude": 36, "longitude": 3.5})", R"({"latitude": 36.0, "longitude": 3.25})",
       R"({"longitude":3.25})"},
      {"a cleared coordinate", R"({"latitude": 36.1})", R"({"latitude": null})", R"({"latitude":null})"},
      {"edited order kept", R"({"a": "1", "b": "2"})", R"({"notes": "n", "a": "x", "b": "2", "address": "y"})",
       R"({"notes":"n","a":"x","address":"y"})"},
      {"a number against its text", R"({"reference": "5"})", R"({"reference": 5})", R"({"reference":5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the dump also fixes the order of the members, which follows the edited object and
    // not the saved one.
    EXPECT_EQ(app::sitePatch(parsed(c.saved), parsed(c.edited)).dump(), c.patch);
  }
}

TEST(SitePins, AnswersReadLeniently) {
  const auto preview = app::SameNamePreview::fromJson(parsed(
      R"({"name": "Tour B", "tooGeneral": false, "latitude": 36.7, "longitude": "3",
          "groups": [{"name": "A", "count": 3}, {"name": "B", "count": 0}, {"name": "C", "count": -1},
                     {"count": 4}, {"name": "", "count": 4}, {"name": "D", "count": 2.7}, {"name": "E", "count": "5"},
                     "F"]})"));
  EXPECT_EQ(preview.name, "Tour B");
  EXPECT_FALSE(preview.tooGeneral);
  EXPECT_EQ(preview.latitude, 36.7);
  // The text "3" is no coordinate, and the latitude beside it is kept: each axis is read on its
  // own.
  EXPECT_EQ(preview.longitude, std::nullopt);
  // A group needs a non-empty name and a count above zero. B has 0, C has -1, two have no usable
  // name, the count of E is text and "F" is no object. D stays with 2.7 cut to 2.
  EXPECT_EQ(preview.groups, (std::vector<app::SameNameGroup>{{"A", 3}, {"D", 2}}));

  struct Case {
    const char* json;
    bool tooGeneral;
  };
  // Only the JSON value true switches the flag on; "yes" and 1, which a looser reader would take
  // as true, leave it off.
  for (const Case& c : std::vector<Case>{
           {R"({"tooGeneral": "yes"})", false}, {R"({"tooGeneral": 1})", false}, {R"({"tooGeneral": true})", true}}) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::SameNamePreview::fromJson(parsed(c.json)).tooGeneral, c.tooGeneral);
  }
  EXPECT_EQ(app::SameNamePreview::fromJson(parsed("[1, 2]")), app::SameNamePreview());
}
