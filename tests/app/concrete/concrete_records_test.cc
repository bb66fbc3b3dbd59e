// The concrete records read from the server's JSON: one table per record from the edge
// cases of its fields, every reader given values that are not objects, and the provider
// keys' equality and hashes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <unordered_map>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/plan_keys.h"

using app::ConcreteOrder;
using app::ConcreteTrip;
using app::NamedRef;
using fw::Json;

namespace {

// The text goes through the real parser, so a number keeps the kind it would have in a server
// reply: 12 is an integer, 2.7 a floating-point number, 18446744073709551615 an unsigned one.
// Malformed text throws, which fails the test that holds it.
Json parsed(const char* text) { return Json::parse(text); }

}  // namespace

// The table compares the whole record, so a field that reads differently fails its case even if
// the case is about another field. An expected nullopt means that the value gives no reference at
// all, which happens whenever there is no non-empty text under "id".
TEST(ConcreteRecords, NamedRefReadsItsIdAndFlags) {
  struct Case {
    const char* json;
    std::optional<NamedRef> expected;
  };
  // The values are positional: id, name, plate, phone, code, address, strength class, active flag.
  // The middle ones are all texts, so a swapped pair still compiles and shows up only as a failed
  // comparison. The matching JSON also has a latitude, a key the record does not keep.
  NamedRef full{"c1", "Cosider", "12-345", "0550", "B25", "Oran", "C25/30", true};
  // A number is taken as a name, so 7 reads as "7", but the same leniency does not reach the
  // optional texts: the code 12 and the empty plate both read as none.
  NamedRef numberName{"c2", "7", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true};
  NamedRef inactive{"c3", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false};
  // Only the empty text counts as absent. A code of one space is kept as it is, with no trimming,
  // and a null active flag reads as active.
  NamedRef blankCode{"c4", "", std::nullopt, std::nullopt, " ", std::nullopt, std::nullopt, true};
  // The two "c3" cases differ only in the kind of the flag: the boolean false makes the reference
  // inactive, while the text "false" is not a boolean and leaves the default of true. The id is
  // strict: 7 is refused here although 7 is accepted as a name.
  const std::vector<Case> cases = {
      {R"({"id":"c1","name":"Cosider","plate":"12-345","phone":"0550","code":"B25","address":"Oran",)"
       R"("strengthClass":"C25/30","isActive":true,"latitude":35.7})",
       full},
      {R"({"id":"c2","name":7,"plate":"","code":12})", numberName},
      {R"({"id":"c3","isActive":false})", inactive},
      {R"({"id":"c3","isActive":"false"})", NamedRef{"c3", "", {}, {}, {}, {}, {}, true}},
      {R"({"id":"c4","code":" ","isActive":null})", blankCode},
      {R"({"id":7,"name":"seven"})", std::nullopt},
      {R"({"id":"","name":"empty"})", std::nullopt},
      {R"({"name":"no id"})", std::nullopt},
      {R"(["c1"])", std::nullopt},
      {R"("c1")", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(NamedRef::fromJson(parsed(c.json)), c.expected);
  }
  // Bad elements are dropped one by one and do not spoil the list: of the six, the numeric id, the
  // empty id, the bare text and the null go, and "a" and "c" stay in their order.
  const Json list = parsed(R"([{"id":"a"},{"id":7},{"id":""},"b",null,{"id":"c"}])");
  const std::vector<NamedRef> refs = NamedRef::listOf(&list);
  // This has to stop the test on failure, as the next lines index the vector.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].id, "a");
  EXPECT_EQ(refs[1].id, "c");
  // An object is not read as a list of one, even though it would be a valid element. A null
  // pointer stands for an absent key and gives the same empty list.
  const Json notAList = parsed(R"({"id":"a"})");
  EXPECT_TRUE(NamedRef::listOf(&notAList).empty());
  EXPECT_TRUE(NamedRef::listOf(nullptr).empty());
}

// Each case carries its own check, so it can assert just the fields it is about and leave the
// others free. The JSON of most cases has no id, which an order accepts, unlike a NamedRef.
TEST(ConcreteRecords, OrderFieldsFallBackToTheirDefaults) {
  struct Case {
    const char* name;
    const char* json;
    std::function<void(const ConcreteOrder&)> check;
  };
  const std::vector<Case> cases = {
      {"defaults", R"({"id":"o1"})",
       [](const ConcreteOrder& o) {
         // These values must match the member defaults of ConcreteOrder, because
         // EveryReaderTakesAListATextAndNull compares an order read from a non-object with a
         // default-constructed one.
         EXPECT_EQ(o.status, "pending");
         EXPECT_EQ(o.priority, "normal");
         EXPECT_EQ(o.aggregates, app::PlanAggregates{});
         EXPECT_FALSE(o.pumpRequired);
         EXPECT_EQ(o.pumpLabel, std::nullopt);
         EXPECT_EQ(o.customer, std::nullopt);
       }},
      {"pump name empty, pump type used", R"({"pumpVehicle":{"name":""},"pumpType":"boom 36 m"})",
       [](const ConcreteOrder& o) { EXPECT_EQ(o.pumpLabel, "boom 36 m"); }},
      {"pump vehicle name wins", R"({"pumpVehicle":{"name":"P-3"},"pumpType":"boom"})",
       [](const ConcreteOrder& o) { EXPECT_EQ(o.pumpLabel, "P-3"); }},
      {"neither pump label", R"({"pumpVehicle":{"name":""},"pumpType":5})",
       [](const ConcreteOrder& o) { EXPECT_EQ(o.pumpLabel, std::nullopt); }},
      {"numbers as texts and flags as texts",
       R"({"id":12,"requestNumber":345,"requestedVolumeM3":"8","pumpRequired":"true","customerId":9,)"
       R"("status":null,"instructions":""})",
       [](const ConcreteOrder& o) {
         // The order's own id and its request number accept numbers and turn them into texts: 12
         // becomes "12" and 345 becomes "345".
         EXPECT_EQ(o.id, "12");
         EXPECT_EQ(o.requestNumber, "345");
         // Texts are not parsed as numbers: "8" reads as the default 0, not as 8. The flag below
         // follows the same rule, so the text "true" leaves it false.
         EXPECT_EQ(o.requestedVolumeM3, 0.0);
         EXPECT_FALSE(o.pumpRequired);
         // A reference to another record is stricter than the order's own id: the number 9 is not
         // turned into "9" but reads as none.
         EXPECT_EQ(o.customerId, std::nullopt);
         // A null status counts as a missing one and takes the default, so the field is never
         // empty here.
         EXPECT_EQ(o.status, "pending");
         EXPECT_EQ(o.instructions, std::nullopt);
       }},
      {"everything",
       R"({"id":"o1","requestNumber":"CR-9","status":"confirmed","requestedVolumeM3":8.5,)"
       R"("deliveryDate":"2026-03-14","aggregates":{"requestedVolumeM3":8.5,"tripCount":2.7},)"
       R"("customerId":"c1","mixId":"m1","constructionSiteId":"s1","priority":"urgent","pumpRequired":true,)"
       R"("pumpVehicleId":"p1","instructions":"gate B","requestedStartAt":"2026-03-14T07:00:00.000Z",)"
       R"("confirmedDate":"2026-03-15","confirmedWindowStart":"2026-03-15T06:00:00.000Z",)"
       R"("customer":{"id":"c1","name":"Cosider"},"mix":{"id":"m1","code":"B25"},"constructionSite":{"id":7},)"
       R"("requester":{"name":"Amel"},"trips":[{"id":"t1"}]})",
       [](const ConcreteOrder& o) {
         EXPECT_EQ(o.requestNumber, "CR-9");
         EXPECT_EQ(o.status, "confirmed");
         EXPECT_EQ(o.requestedVolumeM3, 8.5);
         EXPECT_EQ(o.deliveryDate, "2026-03-14");
         EXPECT_EQ(o.aggregates.requestedVolumeM3, 8.5);
         // Counts drop their fraction and are not rounded: 2.7 gives 2, where rounding would give
         // 3.
         EXPECT_EQ(o.aggregates.tripCount, 2);
         EXPECT_EQ(o.mixId, "m1");
         EXPECT_EQ(o.constructionSiteId, "s1");
         EXPECT_EQ(o.priority, "urgent");
         EXPECT_TRUE(o.pumpRequired);
         EXPECT_EQ(o.pumpVehicleId, "p1");
         EXPECT_EQ(o.instructions, "gate B");
         // Times stay the texts that were sent, with their milliseconds and "Z", so a reader that
         // parsed and rewrote them would fail here.
         EXPECT_EQ(o.requestedStartAt, "2026-03-14T07:00:00.000Z");
         EXPECT_EQ(o.confirmedDate, "2026-03-15");
         EXPECT_EQ(o.confirmedWindowStart, "2026-03-15T06:00:00.000Z");
         // The optional must hold a value before it is dereferenced. A failed ASSERT returns from
         // this lambda only, so the loop below still runs the remaining cases.
         ASSERT_TRUE(o.customer);
         EXPECT_EQ(o.customer->name, "Cosider");
         ASSERT_TRUE(o.mix);
         EXPECT_EQ(o.mix->code, "B25");
         // The nested site has the numeric id 7 and is dropped as a whole, while
         // constructionSiteId, read from its own key, keeps "s1". The id and the nested record can
         // therefore disagree on whether there is a site.
         EXPECT_EQ(o.constructionSite, std::nullopt);
         // The requester is flattened to a name and needs no id, unlike the customer, the mix and
         // the site.
         EXPECT_EQ(o.requesterName, "Amel");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(ConcreteOrder::fromJson(parsed(c.json)));
  }
}

// Both rules are checked on records read from JSON, so the defaults take part: "{}" gives a
// pending order that is open and a planned trip that is not terminal.
TEST(ConcreteRecords, OrdersAndTripsTellTheirRulesFromWhatTheyRead) {
  struct OrderCase {
    const char* json;
    bool closed;
    // The label is the mix's code, or its name when the code is empty. A mix with neither gives an
    // empty label, and only an order without a mix gives the dash. The mix with id 7 shows the
    // difference: it has the code B25, but the reader drops it, so the dash is expected.
    const char* mixLabel;
  };
  // Postponed counts as closed along with completed and cancelled, while partially delivered stays
  // open. Each element names its type because a range-for over a braced list cannot deduce one
  // from bare braces.
  for (const OrderCase& c : {
           OrderCase{"{}", false, "—"},
           OrderCase{R"({"status":"postponed","mix":{"id":"m1","code":"B25","name":"Béton 25"}})", true, "B25"},
           OrderCase{R"({"status":"completed","mix":{"id":"m1","code":"","name":"Béton 25"}})", true, "Béton 25"},
           OrderCase{R"({"status":"cancelled","mix":{"id":"m1"}})", true, ""},
           OrderCase{R"({"status":"partially_delivered","mix":{"id":7,"code":"B25"}})", false, "—"},
           OrderCase{R"({"status":null,"mix":"B25"})", false, "—"},
       }) {
    SCOPED_TRACE(c.json);
    const ConcreteOrder order = ConcreteOrder::fromJson(parsed(c.json));
    EXPECT_EQ(order.isClosed(), c.closed);
    EXPECT_EQ(order.mixLabel(), c.mixLabel);
  }
  struct TripCase {
    const char* json;
    bool terminal;
  };
  // The status is compared exactly, so "Delivered" with a capital is an unknown status and not a
  // terminal one.
  for (const TripCase& c :
       {TripCase{"{}", false}, TripCase{R"({"status":"delivered"})", true}, TripCase{R"({"status":"cancelled"})", true},
        TripCase{R"({"status":"arrived"})", false}, TripCase{R"({"status":"Delivered"})", false}}) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(ConcreteTrip::fromJson(parsed(c.json)).isTerminal(), c.terminal);
  }
}

// A trip's numbers follow three rules: counts are cut to whole numbers, an optional volume of the
// wrong kind is none, and a value that does not fit gives the default.
TEST(ConcreteRecords, TripFieldsReadByTheirKind) {
  struct Case {
    const char* name;
    const char* json;
    std::function<void(const ConcreteTrip&)> check;
  };
  // The two cases past 64 bits reach the reader as different kinds. 1e300 is a floating-point
  // number, whose conversion to an integer it does not fit is undefined in C++.
  // 18446744073709551615 is an unsigned integer that would turn into -1 if cast to a signed 64-bit
  // one. Both must give 0, so the range has to be checked before the conversion on both paths.
  const std::vector<Case> cases = {
      {"defaults", "{}",
       [](const ConcreteTrip& t) {
         EXPECT_EQ(t.status, "planned");
         EXPECT_EQ(t.tripNumber, 0);
         // No volume and a volume of zero are different answers: a missing key gives none, while
         // the case with 0 expects a value of 0.0.
         EXPECT_EQ(t.deliveredVolumeM3, std::nullopt);
         EXPECT_FALSE(t.cancelledAfterDelivery);
       }},
      {"trip number truncated", R"({"tripNumber":3.9})", [](const ConcreteTrip& t) { EXPECT_EQ(t.tripNumber, 3); }},
      {"negative trip number truncated toward zero", R"({"tripNumber":-3.9})",
       [](const ConcreteTrip& t) { EXPECT_EQ(t.tripNumber, -3); }},
      {"trip number as a text", R"({"tripNumber":"4"})", [](const ConcreteTrip& t) { EXPECT_EQ(t.tripNumber, 0); }},
      {"trip number past 64 bits", R"({"tripNumber":1e300})",
       [](const ConcreteTrip& t) { EXPECT_EQ(t.tripNumber, 0); }},
      {"trip number past 64 bits as an unsigned integer", R"({"tripNumber":18446744073709551615})",
       [](const ConcreteTrip& t) { EXPECT_EQ(t.tripNumber, 0); }},
      {"delivered volume as a text", R"({"deliveredVolumeM3":"6"})",
       [](const ConcreteTrip& t) { EXPECT_EQ(t.deliveredVolumeM3, std::nullopt); }},
      {"delivered volume zero", R"({"deliveredVolumeM3":0})",
       [](const ConcreteTrip& t) { EXPECT_EQ(t.deliveredVolumeM3, 0.0); }},
      {"everything",
       R"({"id":"t1","requestId":"o1","tripNumber":2,"status":"loading","plannedVolumeM3":8,"vehicleId":"v1",)"
       R"("driverId":"d1","mixId":"m1","deliveredVolumeM3":7.5,"scheduledAt":"2026-03-14T07:00:00.000Z",)"
       R"("notes":"slow","cancelledAfterDelivery":true,"cancelReason":"spilled","overCapacity":true,)"
       R"("overAllocated":1,"vehicle":{"id":"v1","plate":"00123-116-16"},"driver":{"id":""},)"
       R"("mix":{"id":"m1","name":"B25"},"deliveryNoteNumber":"BL-20260314-0001"})",
       [](const ConcreteTrip& t) {
         EXPECT_EQ(t.requestId, "o1");
         EXPECT_EQ(t.tripNumber, 2);
         EXPECT_EQ(t.status, "loading");
         // The JSON holds the integer 8, so volumes must accept integers as well as floating-point
         // numbers.
         EXPECT_EQ(t.plannedVolumeM3, 8.0);
         EXPECT_EQ(t.vehicleId, "v1");
         EXPECT_EQ(t.driverId, "d1");
         EXPECT_EQ(t.mixId, "m1");
         EXPECT_EQ(t.deliveredVolumeM3, 7.5);
         EXPECT_EQ(t.scheduledAt, "2026-03-14T07:00:00.000Z");
         EXPECT_EQ(t.notes, "slow");
         EXPECT_TRUE(t.cancelledAfterDelivery);
         EXPECT_EQ(t.cancelReason, "spilled");
         EXPECT_TRUE(t.overCapacity);
         // Flags take booleans only: the number 1 does not count as true, whereas overCapacity
         // next to it is a real true.
         EXPECT_FALSE(t.overAllocated);
         ASSERT_TRUE(t.vehicle);
         EXPECT_EQ(t.vehicle->plate, "00123-116-16");
         // A driver with an empty id is dropped, and driverId still holds "d1" from its own key.
         EXPECT_EQ(t.driver, std::nullopt);
         ASSERT_TRUE(t.mix);
         EXPECT_EQ(t.mix->name, "B25");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(ConcreteTrip::fromJson(parsed(c.json)));
  }
}

TEST(ConcreteRecords, AggregatesSummaryAndSteps) {
  // The summary mixes good values with wrong kinds, so one bad total must not disturb its
  // neighbours: the text "4" gives 0 while the volumes on either side keep 12.5 and 8.
  const Json summary =
      parsed(R"({"requestedVolumeM3":30,"deliveredVolumeM3":12.5,"inProgressVolumeM3":"4","plannedVolumeM3":8,)"
             R"("remainingVolumeM3":17.5,"unallocatedVolumeM3":5.5,"tripCount":6,"activeTripCount":3.2,)"
             R"("deliveredTripCount":2,"requestCount":3,"pumpRequiredCount":1,"assignedTruckCount":1e300,)"
             R"("availableTruckCount":"4"})");
  const app::PlanDaySummary s = app::PlanDaySummary::fromJson(summary);
  EXPECT_EQ(s.requestedVolumeM3, 30.0);
  EXPECT_EQ(s.deliveredVolumeM3, 12.5);
  EXPECT_EQ(s.inProgressVolumeM3, 0.0);
  EXPECT_EQ(s.plannedVolumeM3, 8.0);
  EXPECT_EQ(s.remainingVolumeM3, 17.5);
  EXPECT_EQ(s.unallocatedVolumeM3, 5.5);
  EXPECT_EQ(s.tripCount, 6);
  EXPECT_EQ(s.activeTripCount, 3);
  EXPECT_EQ(s.deliveredTripCount, 2);
  EXPECT_EQ(s.requestCount, 3);
  EXPECT_EQ(s.pumpRequiredCount, 1);
  // 1e300 does not fit a count and falls back to 0, as a trip number does. The text "4" on the
  // next line gives 0 because of its kind.
  EXPECT_EQ(s.assignedTruckCount, 0);
  EXPECT_EQ(s.availableTruckCount, 0);

  const app::TripStatusStep step = app::TripStatusStep::fromJson(
      parsed(R"({"id":5,"newStatus":"loaded","changedAt":"2026-03-14T07:00:00Z","volumeM3":"8",)"
             R"("notes":"","changedByName":"Karim","previousStatus":"loading"})"));
  EXPECT_EQ(step.id, "5");
  EXPECT_EQ(step.newStatus, "loaded");
  EXPECT_EQ(step.changedAt, "2026-03-14T07:00:00Z");
  // The same text "8" that would read as 0 in a total reads as none here, because a step's volume
  // is optional and must not claim that nothing was carried.
  EXPECT_EQ(step.volumeM3, std::nullopt);
  EXPECT_EQ(step.notes, std::nullopt);
  EXPECT_EQ(step.changedByName, "Karim");
}

TEST(ConcreteRecords, TrucksAndPumps) {
  // A truck that says nothing of its state counts as available on both fields, so leaving a key
  // out never blocks it.
  const app::TruckOption bare = app::TruckOption::fromJson(parsed(R"({"id":"v1"})"));
  EXPECT_EQ(bare.availability, "available");
  EXPECT_EQ(bare.operationalStatus, "available");
  EXPECT_FALSE(bare.isUnavailable());
  const app::TruckOption busy = app::TruckOption::fromJson(
      parsed(R"({"id":"v2","name":"Mixer 2","plate":"","capacityM3":9,"availability":"unavailable","tripsToday":2.5,)"
             R"("volumeToday":16,"driver":{"id":"d1","name":"Karim"},"busyWithTripNumber":4.8})"));
  EXPECT_TRUE(busy.isUnavailable());
  EXPECT_EQ(busy.plate, std::nullopt);
  EXPECT_EQ(busy.capacityM3, 9.0);
  // 2.5 trips give 2, and 4.8 below gives trip number 4, while the capacity and the volume of the
  // day stay floating-point.
  EXPECT_EQ(busy.tripsToday, 2);
  EXPECT_EQ(busy.volumeToday, 16.0);
  ASSERT_TRUE(busy.driver);
  EXPECT_EQ(busy.driver->name, "Karim");
  EXPECT_EQ(busy.busyWithTripNumber, 4);
  // The comparison is exact: with a capital the value is not the one that makes a truck
  // unavailable.
  EXPECT_FALSE(app::TruckOption::fromJson(parsed(R"({"availability":"Unavailable"})")).isUnavailable());

  struct Case {
    const char* json;
    std::optional<app::PumpOccupant> busyWith;
  };
  // The reference decides whether there is an occupant. Without one, or with null, the result is
  // none even if the kind is given. With one, a missing kind becomes "order", and the number 12
  // becomes "12". The expected values put the kind first and the reference second.
  for (const Case& c : {Case{R"({"busyWith":{"kind":"order"}})", std::nullopt},
                        Case{R"({"busyWith":{"ref":null,"kind":"order"}})", std::nullopt},
                        Case{R"({"busyWith":{"ref":12}})", app::PumpOccupant{"order", "12"}},
                        Case{R"({"busyWith":{"ref":"b1","kind":"booking"}})", app::PumpOccupant{"booking", "b1"}},
                        Case{R"({"busyWith":"o1"})", std::nullopt}, Case{R"({"busyWith":null})", std::nullopt}}) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::FleetPumpOption::fromJson(parsed(c.json)).busyWith, c.busyWith);
  }
  const app::FleetPumpOption pump = app::FleetPumpOption::fromJson(
      parsed(R"({"id":"p1","name":"Pump 36","plate":"P-1","boomMeters":36.6,"onThisOrder":true})"));
  // The boom is kept in whole metres: 36.6 is cut to 36, not rounded up to 37.
  EXPECT_EQ(pump.boomMeters, 36);
  EXPECT_EQ(pump.availability, "available");
  EXPECT_EQ(pump.operationalStatus, "available");
  EXPECT_TRUE(pump.onThisOrder);
}

TEST(ConcreteRecords, AuditEntriesAndTheirChanges) {
  const app::PlanAuditEntry entry = app::PlanAuditEntry::fromJson(
      parsed(R"({"id":3,"action":"trip.status","createdAt":"2026-03-14T07:00:00Z","reason":"","actorName":5,)"
             R"("tripId":"t1","fieldChanges":[{"field":"status","before":"planned","after":"loading"},)"
             R"({"before":1},"x",{"field":"plannedVolumeM3","before":null,"after":8}]})"));
  EXPECT_EQ(entry.id, "3");
  EXPECT_EQ(entry.action, "trip.status");
  EXPECT_EQ(entry.reason, std::nullopt);
  // An entry's own id accepts a number, 3 becoming "3", but the actor's name does not: 5 reads as
  // none.
  EXPECT_EQ(entry.actorName, std::nullopt);
  // Two of the four changes stay: {"before":1} names no field and "x" is not an object. The order
  // is kept, so plannedVolumeM3 moves from the fourth place to the second.
  ASSERT_EQ(entry.fieldChanges.size(), 2u);
  // Before and after remain JSON values since a change may hold a text or a number, as the two
  // entries here do.
  EXPECT_EQ(entry.fieldChanges[0].before, Json("planned"));
  EXPECT_EQ(entry.fieldChanges[0].after, Json("loading"));
  EXPECT_EQ(entry.fieldChanges[1].field, "plannedVolumeM3");
  // A null before reads as none, not as a JSON null held in the optional, so callers have one form
  // of absence to test for.
  EXPECT_EQ(entry.fieldChanges[1].before, std::nullopt);
  EXPECT_EQ(entry.fieldChanges[1].after, Json(8));
  EXPECT_TRUE(app::PlanAuditEntry::fromJson(parsed(R"({"fieldChanges":{"field":"x"}})")).fieldChanges.empty());
}

// Values that are not objects read as empty objects (or none), never as a failure.
TEST(ConcreteRecords, EveryReaderTakesAListATextAndNull) {
  // A list, a text, null and a number, each of them valid JSON: the readers must test the kind
  // before they look up a key, because nlohmann's lookups can throw on a value that is not an
  // object.
  for (const char* text : {"[1,2]", R"("text")", "null", "12"}) {
    SCOPED_TRACE(text);
    const Json value = parsed(text);
    // Readers that return an optional give none. The others must equal a default-constructed
    // record, which ties the reader's fallbacks to the member defaults: change "pending" in only
    // one of the two places and the order's line below fails.
    EXPECT_EQ(NamedRef::fromJson(value), std::nullopt);
    EXPECT_EQ(app::PlanAggregates::fromJson(value), app::PlanAggregates{});
    EXPECT_EQ(ConcreteOrder::fromJson(value), ConcreteOrder{});
    EXPECT_EQ(ConcreteTrip::fromJson(value), ConcreteTrip{});
    EXPECT_EQ(app::PlanDaySummary::fromJson(value), app::PlanDaySummary{});
    EXPECT_EQ(app::TripStatusStep::fromJson(value), app::TripStatusStep{});
    EXPECT_EQ(app::TruckOption::fromJson(value), app::TruckOption{});
    EXPECT_EQ(app::FleetPumpOption::fromJson(value), app::FleetPumpOption{});
    EXPECT_EQ(app::PumpOccupant::fromJson(value), std::nullopt);
    EXPECT_EQ(app::PlanAuditEntry::fromJson(value), app::PlanAuditEntry{});
    EXPECT_EQ(app::PlanFieldChange::fromJson(value), std::nullopt);
  }
}

TEST(ConcreteRecords, KeysAreEqualExactlyWhenTheyCacheTogether) {
  // Two customers never share a day: the customer filter is part of the key.
  const app::PlanDayRequest a{"org-1", "2026-03-14", std::nullopt, "c1"};
  const app::PlanDayRequest b{"org-1", "2026-03-14", std::nullopt, "c2"};
  // A key without a customer is a key of its own and not a wildcard that matches c1 or c2.
  const app::PlanDayRequest anyCustomer{"org-1", "2026-03-14", std::nullopt, std::nullopt};
  const app::PlanDayRequest filtered{"org-1", "2026-03-14", "pending", "c1"};
  EXPECT_NE(a, b);
  EXPECT_NE(a, anyCustomer);
  EXPECT_NE(a, filtered);
  EXPECT_EQ(a, (app::PlanDayRequest{"org-1", "2026-03-14", std::nullopt, "c1"}));
  // An unordered_map needs equal keys to have equal hashes, or it would miss an entry that is
  // there. The reverse is not asserted, as different keys may share a hash.
  EXPECT_EQ(std::hash<app::PlanDayRequest>{}(a),
            std::hash<app::PlanDayRequest>{}(app::PlanDayRequest{"org-1", "2026-03-14", std::nullopt, "c1"}));
  std::unordered_map<app::PlanDayRequest, int> days;
  days[a] = 1;
  days[b] = 2;
  days[anyCustomer] = 3;
  days[filtered] = 4;
  // This key is built anew but equals a, so it overwrites the 1 with 5 and adds no entry: five
  // writes leave four days.
  days[app::PlanDayRequest{"org-1", "2026-03-14", std::nullopt, "c1"}] = 5;
  EXPECT_EQ(days.size(), 4u);
  EXPECT_EQ(days.at(a), 5);
  EXPECT_EQ(days.at(b), 2);

  const Glib::DateTime seven = Glib::DateTime::create_utc(2026, 3, 14, 7, 0, 0);
  // 08:00 at an offset of +01:00 is 07:00 UTC, the same instant as seven with another wall clock
  // and another zone.
  const Glib::DateTime eightInParis = Glib::DateTime::create(Glib::TimeZone::create("+01:00"), 2026, 3, 14, 8, 0, 0);
  const app::TruckQuery t1{"org-1", "2026-03-14", seven, "t1"};
  const app::TruckQuery t2{"org-1", "2026-03-14", seven, "t2"};
  const app::TruckQuery sameInstant{"org-1", "2026-03-14", eightInParis, "t1"};
  const app::TruckQuery noTime{"org-1", "2026-03-14", std::nullopt, "t1"};
  EXPECT_NE(t1, t2);
  EXPECT_NE(t1, noTime);
  EXPECT_EQ(t1, sameInstant);
  // The hash has to be taken from the instant. One built from the local hour would see 7 and 8 and
  // put equal queries in different places.
  EXPECT_EQ(std::hash<app::TruckQuery>{}(t1), std::hash<app::TruckQuery>{}(sameInstant));
  // sameInstant repeats t1, so the four pairs give three entries. The query without a time stays
  // separate from those with one.
  std::unordered_map<app::TruckQuery, int> trucks{{t1, 1}, {t2, 2}, {sameInstant, 3}, {noTime, 4}};
  EXPECT_EQ(trucks.size(), 3u);

  // Asking for an order's pumps and asking for no order in particular are two queries, even on the
  // same day.
  EXPECT_NE((app::PumpQuery{"org-1", "2026-03-14", "o1"}), (app::PumpQuery{"org-1", "2026-03-14", std::nullopt}));
  EXPECT_EQ((app::PumpQuery{"org-1", "2026-03-14", "o1"}), (app::PumpQuery{"org-1", "2026-03-14", "o1"}));
  EXPECT_EQ(std::hash<app::PumpQuery>{}({"org-1", "2026-03-14", "o1"}),
            std::hash<app::PumpQuery>{}({"org-1", "2026-03-14", "o1"}));
  EXPECT_NE((app::TripMediaScope{"t1", true}), (app::TripMediaScope{"t1", false}));
  EXPECT_EQ(std::hash<app::TripMediaScope>{}({"t1", true}), std::hash<app::TripMediaScope>{}({"t1", true}));
}
