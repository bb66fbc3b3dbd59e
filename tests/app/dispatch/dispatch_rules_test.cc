// The dispatch rules without a window: the payload bodies as text, the trip status graph,
// the order and mix rules, the accept flags of a refusal, the day key, the readiness
// reader and the block texts in the three languages.
#include <gtest/gtest.h>
#include <support/zone_guard.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/delivery_failure.h"
#include "data/dispatch/dispatch_block_text.h"
#include "data/dispatch/dispatch_readiness.h"
#include "data/dispatch/order_draft.h"
#include "data/dispatch/plan_rules.h"
#include "data/dispatch/trip_draft.h"
#include "data/dispatch/trip_patch.h"

namespace {

using fw::Json;

Glib::DateTime utcAt(int y, int mo, int d, int h, int mi) { return Glib::DateTime::create_utc(y, mo, d, h, mi, 0); }

// Sets only what the least order needs. The priority "normal" and the false pumpRequired in the
// expected bodies are the draft's own defaults.
app::OrderDraft baseOrder() {
  app::OrderDraft d;
  d.orgId = "o1";
  d.customerId = "c1";
  d.mixId = "m1";
  d.requestedVolumeM3 = 7.5;
  d.deliveryDate = "2026-03-14";
  return d;
}

app::TripDraft baseTrip() {
  app::TripDraft d;
  d.plannedVolumeM3 = 8;
  d.scheduledAt = utcAt(2026, 3, 14, 7, 0);
  return d;
}

// Leaves the departure unset and the notes empty, and the two are treated differently: the
// departure is left out of the body, the empty notes are sent.
app::TripPatch basePatch() {
  app::TripPatch p;
  p.plannedVolumeM3 = 6.5;
  return p;
}

}  // namespace

// The bodies are compared as text, so the order of the members and the form of the numbers count
// as well as the values. A change in the order in which toJson() writes them breaks these cases.
TEST(DispatchDrafts, OrderBodies) {
  struct Case {
    const char* name;
    void (*edit)(app::OrderDraft&);
    const char* body;
  };
  const std::vector<Case> cases = {
      {"the least order", [](app::OrderDraft&) {},
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14","priority":"normal","pumpRequired":false})"},
      {"every optional member, in order",
       [](app::OrderDraft& d) {
         // Set first here but written last: the order in the body is that of toJson(), not of the
         // edits.
         d.requestedStartAt = "2026-03-14T06:30:00.000Z";
         d.constructionSiteId = "s1";
         d.priority = "urgent";
         d.pumpRequired = true;
         d.pumpVehicleId = "p1";
         // The outer blanks are cut, giving "gate B". Instructions made only of blanks become
         // empty by the same step and are left out, as a later case shows.
         d.instructions = "  gate B  ";
       },
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14","priority":"urgent","pumpRequired":true,"constructionSiteId":"s1","pumpVehicleId":"p1","instructions":"gate B","requestedStartAt":"2026-03-14T06:30:00.000Z"})"},
      {"a pump id without a pump is not sent", [](app::OrderDraft& d) { d.pumpVehicleId = "p1"; },
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14","priority":"normal","pumpRequired":false})"},
      {"a pump without an id",
       [](app::OrderDraft& d) {
         d.pumpRequired = true;
         // An empty id is dropped even though a pump is required, so the body says pumpRequired
         // true and names no vehicle. The case before it is the reverse: an id is held back while
         // no pump is asked for.
         d.pumpVehicleId = "";
       },
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14","priority":"normal","pumpRequired":true})"},
      {"blank instructions, empty site and start are left out",
       [](app::OrderDraft& d) {
         d.instructions = " \n\t ";
         d.constructionSiteId = "";
         d.requestedStartAt = "";
       },
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14","priority":"normal","pumpRequired":false})"},
      {"a whole volume stays a number", [](app::OrderDraft& d) { d.requestedVolumeM3 = 8; },
       R"({"orgId":"o1","customerId":"c1","mixId":"m1","requestedVolumeM3":8.0,"deliveryDate":"2026-03-14","priority":"normal","pumpRequired":false})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a fresh order, so nothing set by one leaks into the next.
    app::OrderDraft d = baseOrder();
    c.edit(d);
    EXPECT_EQ(d.toJson().dump(), c.body);
  }
}

// An optional text that is empty is left out of a new trip, while the volume and the departure are
// always there. The departure has exactly three decimals and a Z: 123456 microseconds past
// 07:05:09 goes out as "07:05:09.123Z".
TEST(DispatchDrafts, TripBodies) {
  struct Case {
    const char* name;
    void (*edit)(app::TripDraft&);
    const char* body;
  };
  const std::vector<Case> cases = {
      {"the least trip", [](app::TripDraft&) {}, R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:00:00.000Z"})"},
      {"every member, in order",
       [](app::TripDraft& d) {
         // The reason is trimmed and wrapped in an object of its own, dispatchOverride, at the end
         // of the body. A reason of blanks alone sends no such object.
         d.dispatchOverrideReason = "  medical renewed today ";
         d.vehicleId = "v1";
         d.driverId = "d1";
         d.mixId = "m1";
         d.status = "loading";
         d.notes = " ring first ";
         d.acceptOverCapacity = true;
         d.acceptOverAllocation = true;
       },
       R"({"plannedVolumeM3":8.0,"vehicleId":"v1","driverId":"d1","mixId":"m1","status":"loading","notes":"ring first","scheduledAt":"2026-03-14T07:00:00.000Z","acceptOverCapacity":true,"acceptOverAllocation":true,"dispatchOverride":{"reason":"medical renewed today"}})"},
      {"empty ids, status and blank notes are left out",
       [](app::TripDraft& d) {
         d.vehicleId = "";
         d.driverId = "";
         d.mixId = "";
         d.status = "";
         d.notes = "   ";
       },
       R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:00:00.000Z"})"},
      {"one accept flag alone", [](app::TripDraft& d) { d.acceptOverAllocation = true; },
       R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:00:00.000Z","acceptOverAllocation":true})"},
      {"a blank override reason is not sent", [](app::TripDraft& d) { d.dispatchOverrideReason = " \t "; },
       R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:00:00.000Z"})"},
      {"a whole millisecond keeps three digits",
       [](app::TripDraft& d) { d.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 7, 5, 9).add(123000); },
       R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:05:09.123Z"})"},
      {"microseconds past the millisecond are dropped, as from every instant sent",
       [](app::TripDraft& d) { d.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 7, 5, 9).add(123456); },
       R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T07:05:09.123Z"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::TripDraft d = baseTrip();
    c.edit(d);
    EXPECT_EQ(d.toJson().dump(), c.body);
  }
}

// A patch keeps what a new trip leaves out: empty ids go as empty strings, and the notes are sent
// even when empty. An id that was never set is still absent, so unset and empty mean different
// things here and must not be merged.
TEST(DispatchDrafts, PatchBodies) {
  struct Case {
    const char* name;
    void (*edit)(app::TripPatch&);
    const char* body;
  };
  const std::vector<Case> cases = {
      {"no time sends no departure, the empty notes go", [](app::TripPatch&) {},
       R"({"plannedVolumeM3":6.5,"notes":""})"},
      {"empty ids are sent as they are",
       [](app::TripPatch& p) {
         p.vehicleId = "";
         p.driverId = "";
         p.mixId = "";
       },
       R"({"plannedVolumeM3":6.5,"vehicleId":"","driverId":"","mixId":"","notes":""})"},
      {"every member, in order",
       [](app::TripPatch& p) {
         // Trimmed, although the notes in the same patch are not.
         p.dispatchOverrideReason = " unit swapped ";
         p.vehicleId = "v2";
         p.driverId = "d2";
         p.mixId = "m2";
         p.scheduledAt = utcAt(2026, 3, 14, 9, 30);
         // Sent with its blanks as typed, where a new trip would cut them.
         p.notes = "  as typed ";
         // cpj stays ahead of cementDosage in the body, so the object keeps the order in which it
         // was read; sorted keys would turn the two round.
         p.deliveryNote = Json::parse(R"({"cpj": true, "cementDosage": 350})");
         p.acceptOverCapacity = true;
         p.acceptOverAllocation = true;
       },
       R"({"plannedVolumeM3":6.5,"vehicleId":"v2","driverId":"d2","mixId":"m2","notes":"  as typed ","deliveryNote":{"cpj":true,"cementDosage":350},"scheduledAt":"2026-03-14T09:30:00.000Z","acceptOverCapacity":true,"acceptOverAllocation":true,"dispatchOverride":{"reason":"unit swapped"}})"},
      {"a false flag is never sent", [](app::TripPatch& p) { p.acceptOverCapacity = false; },
       R"({"plannedVolumeM3":6.5,"notes":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::TripPatch p = basePatch();
    c.edit(p);
    EXPECT_EQ(p.toJson().dump(), c.body);
  }
}

// On 14 March 2026 New York is already on summer time, four hours behind UTC, so 08:00 goes out as
// 12:00Z. With the winter offset it would be 13:00Z.
TEST(DispatchDrafts, LocalDepartureIsSentInUtc) {
  // Has to come before create_local(), which reads the zone in force when it is called.
  testsupport::ZoneGuard zone("America/New_York");
  app::TripDraft d = baseTrip();
  d.scheduledAt = Glib::DateTime::create_local(2026, 3, 14, 8, 0, 0);
  EXPECT_EQ(d.toJson().dump(), R"({"plannedVolumeM3":8.0,"scheduledAt":"2026-03-14T12:00:00.000Z"})");
  app::TripPatch p = basePatch();
  // The patch gets the same local instant and must reach the same UTC text as the draft.
  p.scheduledAt = d.scheduledAt;
  EXPECT_EQ(p.toJson()["scheduledAt"].get<std::string>(), "2026-03-14T12:00:00.000Z");
}

// A default Glib::DateTime holds no instant. A new trip refuses to build its body then, whereas a
// patch without a time simply sends no departure.
TEST(DispatchDrafts, ATripWithoutDepartureIsRefused) {
  app::TripDraft d = baseTrip();
  d.scheduledAt = Glib::DateTime();
  EXPECT_THROW((void)d.toJson(), std::invalid_argument);
}

// The options are compared in order, so their sequence is part of the rule: "loaded" offers
// "in_transit" ahead of the step back to "loading", and "arrived" offers "delivered" ahead of
// "in_transit".
TEST(PlanRules, TripGraph) {
  struct Case {
    const char* status;
    std::vector<std::string> offered;
    bool terminal;
  };
  // "Planned" with a capital and the empty status offer nothing, yet are not terminal. An empty
  // list of options is therefore no sign that a trip has ended; ask isTerminalTrip() for that.
  const std::vector<Case> cases = {
      {"planned", {"loading", "loaded", "in_transit"}, false},
      {"loading", {"loaded", "in_transit"}, false},
      {"loaded", {"in_transit", "loading"}, false},
      {"in_transit", {"arrived", "delivered"}, false},
      {"arrived", {"delivered", "in_transit"}, false},
      {"delivered", {}, true},
      {"cancelled", {}, true},
      {"Planned", {}, false},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(app::tripAdvanceOptions(c.status), c.offered);
    EXPECT_EQ(app::isTerminalTrip(c.status), c.terminal);
  }
  // A new list each call: changing one leaves the next untouched.
  auto first = app::tripAdvanceOptions("planned");
  first.clear();
  EXPECT_EQ(app::tripAdvanceOptions("planned").size(), 3u);
}

TEST(PlanRules, ClosedOrders) {
  // "postponed" counts as closed together with "completed" and "cancelled", while
  // "partially_delivered" is still open. An empty status is open too.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"pending", false},
      {"confirmed", false},
      {"scheduled", false},
      {"in_progress", false},
      {"partially_delivered", false},
      {"completed", true},
      {"cancelled", true},
      {"postponed", true},
      {"", false},
  };
  for (const auto& [status, closed] : cases) {
    SCOPED_TRACE(status);
    EXPECT_EQ(app::isClosedOrder(status), closed);
  }
}

// An empty code is treated like a missing one and gives way to the name. hasMix is decided first:
// without a mix the label is the dash, even when a code and a name are both given.
TEST(PlanRules, MixLabels) {
  struct Case {
    const char* name;
    bool hasMix;
    std::optional<std::string> code;
    std::string mixName;
    std::string label;
  };
  const std::vector<Case> cases = {
      {"the code", true, "B25", "Béton 25", "B25"},
      {"an empty code gives the name", true, "", "Béton 25", "Béton 25"},
      {"no code gives the name", true, std::nullopt, "Béton 25", "Béton 25"},
      {"no mix", false, "B25", "Béton 25", "—"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::mixLabel(c.hasMix, c.code, c.mixName), c.label);
  }
}

// The flags come out in a fixed order, capacity before allocation, whatever the order of the
// issues, and each at most once: two "over_allocated" issues give a single acceptOverAllocation.
// Issues with other codes add nothing.
TEST(PlanRules, RequiredAccepts) {
  const app::ValidationIssue capacity{"over_capacity", "too much"};
  const app::ValidationIssue allocation{"over_allocated", ""};
  const app::ValidationIssue other{"time_limit_exceeded", "late"};
  const std::vector<std::string> both = {"acceptOverCapacity", "acceptOverAllocation"};
  struct Case {
    const char* name;
    std::vector<app::ValidationIssue> issues;
    std::vector<std::string> accepts;
  };
  const std::vector<Case> cases = {
      {"capacity then allocation", {capacity, allocation}, both},
      {"allocation then capacity", {allocation, other, capacity}, both},
      {"allocation alone", {allocation, allocation}, {"acceptOverAllocation"}},
      {"an unrelated issue", {other}, {}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::DeliveryFailure(std::nullopt, c.issues, true).requiredAccepts(), c.accepts);
  }
  // what() returns a char pointer, so the texts are compared with STREQ; a plain EXPECT_EQ would
  // compare addresses. Without a message the failure falls back to a fixed text.
  EXPECT_STREQ(app::DeliveryFailure().what(), "delivery failed");
  EXPECT_STREQ(app::DeliveryFailure(std::string("Truck busy")).what(), "Truck busy");
}

// The key is the calendar day in the zone that the DateTime itself carries, with no conversion to
// UTC or to the desktop's zone.
TEST(PlanRules, DayKeyTakesTheDateAsGiven) {
  struct Case {
    const char* zone;
    Glib::DateTime at;
    const char* key;
  };
  // Set before the table, because create_local() runs while the table is being built.
  testsupport::ZoneGuard desktop("Pacific/Kiritimati");  // fourteen hours ahead of UTC
  // The Los Angeles case is the one that tells: 23:30 on 5 March is 07:30 UTC on the 6th and 21:30
  // on the 6th in Kiritimati, so either conversion would give "2026-03-06". The year 987 shows the
  // padding to four digits.
  const std::vector<Case> cases = {
      {"local, late in the evening", Glib::DateTime::create_local(2026, 3, 5, 23, 45, 0), "2026-03-05"},
      {"Los Angeles, late in the evening",
       Glib::DateTime::create(Glib::TimeZone::create("America/Los_Angeles"), 2026, 3, 5, 23, 30, 0), "2026-03-05"},
      {"UTC, early in the morning", utcAt(2026, 3, 5, 0, 5), "2026-03-05"},
      {"a year under a thousand", Glib::DateTime::create_utc(987, 1, 2, 3, 4, 0), "0987-01-02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(app::planDayKey(c.at), c.key);
  }
}

// The reader takes odd answers without throwing. What it cannot use is dropped piece by piece:
// first the block without a usable code, then the driver or vehicle that has no block left.
TEST(DispatchReadinessReader, Answers) {
  struct Case {
    const char* name;
    const char* answer;
    std::vector<std::string> driverIds;
    std::vector<std::string> vehicleIds;
    bool canOverride;
  };
  // In the second case d1 has a blank code, no code, a numeric code and a bare string; none
  // counts, so d1 disappears while d2 stays. canOverride is true only for the JSON value true, so
  // the text "true" and the number 1 grant nothing.
  const std::vector<Case> cases = {
      {"a driver with an empty list is dropped", R"({"drivers": {"d1": []}, "canOverride": true})", {}, {}, true},
      {"blank and missing codes are dropped",
       R"({"drivers": {"d1": [{"code": "  "}, {"message": "x"}, {"code": 5}, "driver_medically_unfit"],
                       "d2": [{"code": "driver_medically_unfit"}]},
           "vehicles": {"v1": [{"code": " vehicle_out_of_service "}]}})",
       {"d2"},
       {"v1"},
       false},
      {"canOverride as the text true is false", R"({"canOverride": "true"})", {}, {}, false},
      {"canOverride as 1 is false", R"({"canOverride": 1})", {}, {}, false},
      {"drivers that are not an object", R"({"drivers": [{"code": "x"}], "vehicles": "v1"})", {}, {}, false},
      {"a list answer is the empty readiness", R"([{"drivers": {"d1": [{"code": "x"}]}}])", {}, {}, false},
      {"null is the empty readiness", "null", {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto readiness = app::DispatchReadiness::parse(Json::parse(c.answer));
    // Holds for all the answers, null and a list included: once there is an answer to parse, the
    // readiness counts as checked, if perhaps empty. A readiness built without one is not, as the
    // last line of the test shows.
    EXPECT_TRUE(readiness.checked);
    std::vector<std::string> drivers, vehicles;
    // No case expects more than one id in a map, so the order of iteration plays no part.
    for (const auto& [id, blocks] : readiness.drivers) drivers.push_back(id);
    for (const auto& [id, blocks] : readiness.vehicles) vehicles.push_back(id);
    EXPECT_EQ(drivers, c.driverIds);
    EXPECT_EQ(vehicles, c.vehicleIds);
    EXPECT_EQ(readiness.canOverride, c.canOverride);
  }
  EXPECT_FALSE(app::DispatchReadiness().checked);
}

// Members of the wrong type fall back one by one and do not cost the block: the number 7 as a
// message becomes an empty text, and a list as detail becomes an empty object.
TEST(DispatchReadinessReader, ABlockKeepsWhatTheServerSent) {
  const auto readiness = app::DispatchReadiness::parse(Json::parse(
      R"({"drivers": {"d1": [{"code": " driver_licence_expired", "subject": "driver", "subjectId": "d1",
                              "message": 7, "detail": {"expiresAt": "2026-01-31T00:00:00Z"}},
                             {"code": "x", "message": "Blocked", "detail": [1]}]}})"));
  const auto& blocks = readiness.drivers.at("d1");
  ASSERT_EQ(blocks.size(), 2u);
  // The blank in front is kept. Blanks are ignored only when deciding whether a code is empty, not
  // when it is stored.
  EXPECT_EQ(blocks[0].code, " driver_licence_expired");
  EXPECT_EQ(blocks[0].message, "");
  EXPECT_EQ(blocks[0].detail.dump(), R"({"expiresAt":"2026-01-31T00:00:00Z"})");
  EXPECT_EQ(blocks[1].message, "Blocked");
  EXPECT_EQ(blocks[1].detail.dump(), "{}");
}

// Driver blocks come before vehicle blocks although the JSON lists the vehicles first, and the
// blocks of one driver keep their order. This decides which block a picker mark would show.
TEST(DispatchReadinessReader, BlocksForAChoice) {
  const auto readiness = app::DispatchReadiness::parse(Json::parse(
      R"({"vehicles": {"v1": [{"code": "vehicle_out_of_service"}]},
          "drivers": {"d1": [{"code": "driver_medically_unfit"}, {"code": "driver_licence_expired"}]}})"));
  struct Case {
    const char* name;
    std::optional<std::string> driver;
    std::optional<std::string> vehicle;
    std::vector<std::string> codes;
  };
  // An empty id counts as no choice, the same as nullopt. Ids that the answer does not name, such
  // as d2 and v2, have no blocks.
  const std::vector<Case> cases = {
      {"driver first", "d1", "v1", {"driver_medically_unfit", "driver_licence_expired", "vehicle_out_of_service"}},
      {"an empty driver id", "", "v1", {"vehicle_out_of_service"}},
      {"no vehicle", "d1", std::nullopt, {"driver_medically_unfit", "driver_licence_expired"}},
      {"clear ids", "d2", "v2", {}},
      {"nothing chosen", std::nullopt, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> codes;
    for (const auto& b : readiness.blocksFor(c.driver, c.vehicle)) codes.push_back(b.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(DispatchBlockTexts, InEveryLanguage) {
  // U+2066 and U+2069 open and close a left-to-right isolate. Without them the digits and hyphens
  // of a date could be reordered inside the Arabic sentence; the marks are there in all three
  // languages.
  const std::string lri = "\u2066", pdi = "\u2069";
  const std::string day = lri + "2026-01-31" + pdi;
  struct Case {
    const char* name;
    const char* block;
    std::string en, fr, ar;
  };
  // The date is the first ten characters of expiresAt, or of nextDueAt when expiresAt is null. It
  // is cut as text, not converted: "2026-01-31T23:00:00.000Z" stays the 31st in any zone. Nine
  // characters or a number give no date, and the brackets go with it. An unknown code shows the
  // server's message untranslated, or else the code itself.
  const std::vector<Case> cases = {
      {"a full time in expiresAt",
       R"({"code": "driver_licence_expired", "detail": {"expiresAt": "2026-01-31T23:00:00.000Z", "nextDueAt": "2027-01-01"}})",
       "Driving licence expired (" + day + ")", "Permis de conduire expiré (" + day + ")",
       "رخصة القيادة منتهية الصلاحية (" + day + ")"},
      {"only nextDueAt",
       R"({"code": "driver_medical_expired", "detail": {"expiresAt": null, "nextDueAt": "2026-01-31"}})",
       "Medical fitness expired (" + day + ")", "Aptitude médicale expirée (" + day + ")",
       "انتهت صلاحية اللياقة الطبية (" + day + ")"},
      {"neither", R"({"code": "driver_licence_expired", "detail": {}})", "Driving licence expired",
       "Permis de conduire expiré", "رخصة القيادة منتهية الصلاحية"},
      {"an expiresAt of nine characters", R"({"code": "driver_licence_expired", "detail": {"expiresAt": "2026-01-3"}})",
       "Driving licence expired", "Permis de conduire expiré", "رخصة القيادة منتهية الصلاحية"},
      {"a date that is not a text", R"({"code": "driver_medical_expired", "detail": {"expiresAt": 20260131123}})",
       "Medical fitness expired", "Aptitude médicale expirée", "انتهت صلاحية اللياقة الطبية"},
      {"a code without a date", R"({"code": "vehicle_unsafe_defect"})", "Open unsafe defect on the pre-use check",
       "Défaut dangereux ouvert au contrôle avant utilisation", "عيب خطير مفتوح في فحص ما قبل الاستخدام"},
      {"an unknown code with a message", R"({"code": "tachograph_missing", "message": "No tachograph card"})",
       "No tachograph card", "No tachograph card", "No tachograph card"},
      {"an unknown code without one", R"({"code": "tachograph_missing", "message": ""})", "tachograph_missing",
       "tachograph_missing", "tachograph_missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = app::DispatchBlock::fromJson(Json::parse(c.block));
    // Stops the test before the dereferences below if a row of the table holds a block that cannot
    // be read.
    ASSERT_TRUE(block);
    EXPECT_EQ(app::dispatchBlockText("en", *block), c.en);
    EXPECT_EQ(app::dispatchBlockText("fr", *block), c.fr);
    EXPECT_EQ(app::dispatchBlockText("ar", *block), c.ar);
  }
}

// Codes are matched exactly: with a blank in front, a known code has no key. A block stored with
// such a code is thus treated as an unknown one.
TEST(DispatchBlockTexts, KeysAndPickerMarks) {
  EXPECT_EQ(app::dispatchBlockKey("driver_medically_unfit"), "hseBlockUnfit");
  EXPECT_EQ(app::dispatchBlockKey("vehicle_out_of_service"), "hseBlockOutOfService");
  EXPECT_EQ(app::dispatchBlockKey(" vehicle_out_of_service"), std::nullopt);
  const auto unfit = *app::DispatchBlock::fromJson(Json::parse(R"({"code": "driver_medically_unfit"})"));
  const auto out = *app::DispatchBlock::fromJson(Json::parse(R"({"code": "vehicle_out_of_service"})"));
  // Two blocks go in and only the first is named in the mark. With an empty list the name comes
  // back unchanged, with no sign and no trailing blanks.
  EXPECT_EQ(app::dispatchPickerLabel("Karim", {unfit, out}, "en"), "Karim  \u26D4 Driver declared medically unfit");
  EXPECT_EQ(app::dispatchPickerLabel("Karim", {}, "en"), "Karim");
}
