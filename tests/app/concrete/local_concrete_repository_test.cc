// The local-first concrete repository over a real encrypted store and a loopback server:
// the day and an order composed from the rows, what goes to the server instead, the
// writes queued with their outbox entries, and the delivery-note number given on
// departure.
#include <gtest/gtest.h>

#include <async/spawn.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/data/local_concrete_repository.h"
#include "data/concrete/data/local_plan_rows.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/sync/outbox_table.h"

using app::LocalConcreteRepository;
using app::PlanDayRequest;
using namespace shared_data;

namespace {

// 14 March 2026, 09:30 on the desktop's clock.
Glib::DateTime localNow() { return Glib::DateTime::create_local(2026, 3, 14, 9, 30, 0); }

// Builds the repository under test on top of DataRig. A test puts server rows into the store, runs
// one repository call, then reads back the rows, the outbox and the requests that the loopback
// server recorded.
struct LocalRig : DataRig {
  // Offline: the API client points at a closed port, so neither the synchronisation runs
  // that the writes start nor a fallback reach anything.
  explicit LocalRig(bool offline = false) {
    if (offline) goOffline();
    withStore();
  }
  // The same API instance serves the repository directly and through the Dio repository it falls
  // back to. The clock is the fixed localNow, so dates and delivery-note numbers can be compared
  // as text. With ready left empty, the scopes marked through markReady still decide; a test
  // passes its own function to record or disturb that check.
  LocalConcreteRepository repository(LocalConcreteRepository::ScopeReady ready = {}) {
    std::shared_ptr<app::KavriApi> api = container().read(app::apiProvider);
    return LocalConcreteRepository(openStore(), api, std::make_shared<app::DioConcreteRepository>(api), &localNow,
                                   std::move(ready));
  }
  // A day is composed without asking the server only when both of these scopes are ready. The
  // vehicles scope is separate, and a test that counts trucks marks it itself.
  void readyForPlans() {
    markReady("concreteOrders");
    markReady("concreteTrips");
  }
  // The tests index this list by position: entry 0 is the first write queued and later writes
  // follow in the order they were made.
  std::vector<app::OutboxEntry> outbox() { return onStore(app::OutboxTable::all); }
};

// The extra keys are laid over the defaults, so they can replace a value as well as add one:
// {"status", "cancelled"} gives a cancelled order that still asks for 8 m3.
Json order(const char* id, const char* day, Json extra = Json::object()) {
  Json row{{"id", id}, {"deliveryDate", day}, {"status", "pending"}, {"requestedVolumeM3", 8}};
  for (auto& [key, value] : extra.items()) row[key] = value;
  return row;
}

// The requestId is the link to the order. An empty one makes a trip that belongs to no order.
Json trip(const char* id, const char* orderId, const char* status, double volume, Json extra = Json::object()) {
  Json row{{"id", id}, {"requestId", orderId}, {"status", status}, {"plannedVolumeM3", volume}};
  for (auto& [key, value] : extra.items()) row[key] = value;
  return row;
}

// Version 4, variant 1: "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx" in lower-case hex.
bool isUuidV4(const std::string& id) {
  // 32 hex digits and 4 dashes make 36. The check comes first because the fixed positions read
  // further down need that length.
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, then 8+1+4 = 13, then 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Fails both ways: a missing dash where one is due, and a dash where a digit is due.
    if (dash != (id[i] == '-')) return false;
    // The cast is needed because the cctype functions are undefined for a negative char.
    if (!dash && !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    if (!dash && std::isupper(static_cast<unsigned char>(id[i]))) return false;
  }
  // Index 14 opens the third group and holds the version; index 19 opens the fourth and holds the
  // variant.
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

// Joins the ids with commas so that one comparison covers count, order and identity. No rows give
// "". A row without an id still leaves its comma when something stands before it: "t1" followed by
// an empty id gives "t1,".
std::string rowIds(const auto& rows) {
  std::string ids;
  for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + row.id;
  return ids;
}

}  // namespace

// Every row is for one composed day unless it is there to be left out. The expectations follow the
// order of the rows, the statuses derived from the trips, then the sums, and end by checking that
// no day was fetched.
TEST(LocalConcreteRepository, ReadyScopesComposeTheDayWithoutTheServer) {
  LocalRig rig;
  rig.readyForPlans();
  // An instant counts for the day its text begins with, so this order belongs to 2024-05-01.
  rig.putServerRow("concreteOrders", order("o-instant", "2024-05-01T00:00:00.000Z"));
  // The month and day lack their leading zeros, so the text matches neither of the two days asked
  // for and the order shows up in neither result.
  rig.putServerRow("concreteOrders", order("o-short-date", "2024-5-1"));
  rig.putServerRow("concreteOrders", order("o-other-day", "2024-05-02"));
  rig.putServerRow("concreteOrders", order("o-normal-start", "2024-05-01",
                                           {{"priority", "normal"}, {"requestedStartAt", "2024-05-01T06:00:00Z"}}));
  rig.putServerRow("concreteOrders", order("o-urgent", "2024-05-01", {{"priority", "urgent"}, {"pumpRequired", true}}));
  rig.putServerRow("concreteOrders", order("o-normal", "2024-05-01", {{"priority", "normal"}}));
  // It stays in the list of orders but is left out of the counted and requested figures. The
  // delivery of its trip t4 still counts.
  rig.putServerRow("concreteOrders", order("o-cancelled", "2024-05-01", {{"status", "cancelled"}}));
  // Stored before t1 although its number is higher, so that the order by tripNumber can't come
  // from the order of insertion.
  rig.putServerRow("concreteTrips", trip("t2", "o-instant", "planned", 3, {{"tripNumber", 2}, {"vehicleId", "v1"}}));
  rig.putServerRow("concreteTrips", trip("t1", "o-instant", "delivered", 4,
                                         {{"tripNumber", 1}, {"vehicleId", "v1"}, {"deliveredVolumeM3", 4}}));
  // A cancelled trip is returned with the day, yet its 8 m3 are not planned volume, its truck is
  // not assigned and its order stays pending.
  rig.putServerRow("concreteTrips", trip("t3", "o-urgent", "cancelled", 8, {{"vehicleId", "v2"}}));
  rig.putServerRow("concreteTrips", trip("t4", "o-cancelled", "delivered", 2, {{"deliveredVolumeM3", 2}}));
  // Belongs to no order, so it is missing from the day's four trips, and v3 does not count as
  // assigned.
  rig.putServerRow("concreteTrips", trip("t-orphan", "", "planned", 2, {{"vehicleId", "v3"}}));
  rig.markReady("vehicles");
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"operationalStatus", "active"}});
  rig.putServerRow("vehicles", Json{{"id", "v2"}, {"operationalStatus", "breakdown"}});
  // Without an operationalStatus the truck counts as available: v1 and v3 make the two expected
  // below.
  rig.putServerRow("vehicles", Json{{"id", "v3"}});
  LocalConcreteRepository repository = rig.repository();

  // The last field asks for a customer that none of the orders has, and all five orders of the day
  // still come back: a composed day does not filter by it.
  const app::PlanDay day = rig.run(repository.day({kOrg, "2024-05-01", std::nullopt, "customer-ignored"}));
  // By the delivery date's text (the instant after the plain days), then urgent first,
  // then the normal order with a start time; an order without priority last.
  EXPECT_EQ(rowIds(day.orders), "o-urgent,o-normal-start,o-normal,o-cancelled,o-instant");
  // The trips of the kept orders, the cancelled ones included, each order's by number.
  std::vector<std::string> tripIds;
  for (const app::ConcreteTrip& t : day.trips) tripIds.push_back(t.id);
  // Gives the position of a trip, or the size of the list if it is absent. With four trips, a
  // result below 4 therefore means that the trip is there.
  const auto at = [&](const char* id) { return std::find(tripIds.begin(), tripIds.end(), id) - tripIds.begin(); };
  EXPECT_EQ(tripIds.size(), 4u);
  EXPECT_LT(at("t1"), at("t2"));
  EXPECT_LT(at("t4"), 4);
  EXPECT_LT(at("t3"), 4);
  // The order o-instant asked for 8 m3. Trip t1 delivered 4 of them and t2 has 3 planned, which
  // makes it partially delivered; the planned volume takes in t2 alone, not the 4 already
  // delivered.
  const app::ConcreteOrder& instant = day.orders[4];
  EXPECT_EQ(instant.status, "partially_delivered");
  EXPECT_EQ(instant.aggregates.deliveredVolumeM3, 4.0);
  EXPECT_EQ(instant.aggregates.plannedVolumeM3, 3.0);
  EXPECT_EQ(instant.aggregates.tripCount, 2);
  EXPECT_EQ(day.orders[0].status, "pending") << "its only trip is cancelled";
  EXPECT_EQ(day.orders[3].status, "cancelled");
  const app::PlanDaySummary& s = day.summary;
  EXPECT_EQ(s.requestCount, 4) << "the cancelled order is not counted";
  EXPECT_EQ(s.pumpRequiredCount, 1);
  // 4 m3 from t1 and 2 m3 from t4.
  EXPECT_EQ(s.deliveredVolumeM3, 6.0) << "deliveries of cancelled orders count";
  EXPECT_EQ(s.deliveredTripCount, 2);
  // Four orders that are not cancelled, at 8 m3 each.
  EXPECT_EQ(s.requestedVolumeM3, 32.0);
  EXPECT_EQ(s.plannedVolumeM3, 3.0);
  // Only t2 is active: t1 and t4 are delivered and t3 is cancelled.
  EXPECT_EQ(s.activeTripCount, 1);
  EXPECT_EQ(s.assignedTruckCount, 1) << "v1 twice, v2 only on a cancelled trip";
  EXPECT_EQ(s.availableTruckCount, 2) << "v2 is broken down";
  // The composed summary leaves this field at zero although the day holds four trips; the
  // delivered and active counts above carry the figures.
  EXPECT_EQ(s.tripCount, 0);

  const app::PlanDay nextDay = rig.run(repository.day({kOrg, "2024-05-02", std::nullopt, std::nullopt}));
  EXPECT_EQ(rowIds(nextDay.orders), "o-other-day");
  EXPECT_TRUE(rig.requestsTo("GET", "/api/v1/concrete-requests").empty());
}

// The stored status is "pending", but the order has a planned trip and so reads as "scheduled".
// Filtering on the stored value would find the order under the wrong name.
TEST(LocalConcreteRepository, StatusFilterAppliesToTheDerivedStatus) {
  LocalRig rig;
  rig.readyForPlans();
  rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
  // A planned volume of 0 is enough: the trip itself, not its volume, makes the order scheduled.
  rig.putServerRow("concreteTrips", trip("t1", "o1", "planned", 0));
  LocalConcreteRepository repository = rig.repository();
  struct Case {
    std::optional<std::string> status;
    std::string orders;
  };
  // An empty status and no status both mean no filter.
  for (const Case& c : {Case{"pending", ""}, Case{"scheduled", "o1"}, Case{"", "o1"}, Case{std::nullopt, "o1"}}) {
    SCOPED_TRACE(c.status.value_or("(none)"));
    const app::PlanDay day = rig.run(repository.day({kOrg, "2026-03-14", c.status, std::nullopt}));
    EXPECT_EQ(rowIds(day.orders), c.orders);
  }
}

// Both plan scopes are ready here, so each request that reaches the server does so for another
// reason: a foreign organisation, or an order or trip that has no row.
TEST(LocalConcreteRepository, WhatTheStoreCannotServeGoesToTheServer) {
  LocalRig rig;
  rig.readyForPlans();
  rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
  // The id "remote" exists only in this answer, so finding it in a day proves where the day came
  // from.
  rig.server.on("GET", "/api/v1/concrete-requests",
                LoopbackReply::json(200, R"({"requests":[{"id":"remote"}],"trips":[]})"));
  rig.server.on("GET", "/api/v1/concrete-requests/o9",
                LoopbackReply::json(200, R"({"request":{"id":"o9","status":"confirmed"}})"));
  rig.server.on("POST", "/api/v1/concrete-trips/t9/assignment",
                LoopbackReply::json(200, R"({"trip":{"id":"t9","vehicleId":"v1"},"aggregates":{"tripCount":3}})"));
  rig.server.on("POST", "/api/v1/concrete-trips/t8/assignment",
                LoopbackReply::json(409, R"({"message":"Busy","issues":[{"code":"over_capacity"}]})"));
  LocalConcreteRepository repository = rig.repository();

  // The store holds an order for this very date, but the request names another organisation, so
  // the day comes whole from the server and o1 is not mixed in.
  const app::PlanDay other = rig.run(repository.day({"org-2", "2026-03-14", std::nullopt, std::nullopt}));
  EXPECT_EQ(rowIds(other.orders), "remote");
  const auto asked = rig.requestsTo("GET", "/api/v1/concrete-requests");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rawQuery, "orgId=org-2&date=2026-03-14");

  EXPECT_EQ(rig.run(repository.order("o9")).request.status, "confirmed") << "ready, but not in the store";
  // There is no row for t9, so the assignment is posted at once. The reason is trimmed, and the
  // missing driver is sent as null instead of being left out.
  const app::TripWriteResult assigned = rig.run(repository.assignTrip("t9", "v1", std::nullopt, " r "));
  EXPECT_EQ(assigned.trip.vehicleId, "v1");
  EXPECT_EQ(assigned.aggregates.tripCount, 3);
  const auto sent = rig.requestsTo("POST", "/api/v1/concrete-trips/t9/assignment");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"vehicleId":"v1","driverId":null,"reason":"r"})");
  // Sent at once, the override goes with the assignment as the REST form writes it.
  rig.run(repository.assignTrip("t9", "v1", "d1", "r", "cleared by HSE"));
  // The recorded requests add up over the test, so the new one is the second.
  const auto overridden = rig.requestsTo("POST", "/api/v1/concrete-trips/t9/assignment");
  ASSERT_EQ(overridden.size(), 2u);
  EXPECT_EQ(overridden[1].body,
            R"({"vehicleId":"v1","driverId":"d1","reason":"r","dispatchOverride":{"reason":"cleared by HSE"}})");
  // A refusal reaches the caller as a DeliveryFailure that carries the message and the issues of
  // the server's 409 answer.
  try {
    rig.run(repository.assignTrip("t8", std::nullopt, "d1", "x"));
    // Without this line a call that wrongly succeeds would let the test pass, since the checks
    // stand in the catch block.
    ADD_FAILURE() << "no failure";
  } catch (const app::DeliveryFailure& failure) {
    EXPECT_EQ(failure.message, "Busy");
    EXPECT_EQ(failure.issues.size(), 1u);
  }
  // Writes sent directly leave no outbox entry, not even the refused one; otherwise a later
  // synchronisation would send them a second time.
  EXPECT_TRUE(rig.outbox().empty());
  // Without an organisation the answer is an empty day and nothing is asked: the request count
  // below is still the one from org-2.
  EXPECT_EQ(rig.run(repository.day({"", "2026-03-14", std::nullopt, std::nullopt})), app::PlanDay::empty());
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/concrete-requests").size(), 1u);
}

// No scope is marked ready, so the day comes from the server even though a store is open. The
// orders and trips of the answer are then written to the store, where a later day can be composed
// from them.
TEST(LocalConcreteRepository, ScopesNotReadyFetchTheDayAndCacheIt) {
  LocalRig rig;
  // The second trip is a bare string on purpose, to show what an element that is not an object
  // turns into.
  rig.server.on("GET", "/api/v1/concrete-requests",
                LoopbackReply::json(200, R"({"requests":[{"id":"o1","deliveryDate":"2026-03-14","version":1}],)"
                                         R"("trips":[{"id":"t1","requestId":"o1","version":1},"x"],)"
                                         R"("summary":{"requestCount":1}})"));
  LocalConcreteRepository repository = rig.repository();
  const app::PlanDay day = rig.run(repository.day({kOrg, "2026-03-14", "pending", "c1"}));
  EXPECT_EQ(rowIds(day.orders), "o1");
  // The trailing comma is a second trip with an empty id: the bare string becomes a blank trip and
  // does not make the whole answer fail.
  EXPECT_EQ(rowIds(day.trips), "t1,");
  EXPECT_EQ(day.summary.requestCount, 1);
  const auto asked = rig.requestsTo("GET", "/api/v1/concrete-requests");
  ASSERT_EQ(asked.size(), 1u);
  // The status goes into the query, but the customer c1 given in the request does not.
  EXPECT_EQ(asked[0].rawQuery, "orgId=org-1&date=2026-03-14&status=pending");
  EXPECT_TRUE(rig.row("concreteOrders", "o1").has_value());
  EXPECT_TRUE(rig.row("concreteTrips", "t1").has_value());
}

// What follows a failed fetch depends on how it failed and on what is stored. No answer at all
// falls back to the rows if there are any and fails otherwise; an answer that refuses is passed on
// even when rows exist.
TEST(LocalConcreteRepository, ScopesNotReadyAndAFailedFetch) {
  {
    SCOPED_TRACE("offline with order rows");
    LocalRig rig(true);
    rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
    LocalConcreteRepository repository = rig.repository();
    // The scope was never marked ready, so these rows may be incomplete. They are used only
    // because the server could not be reached.
    EXPECT_EQ(rowIds(rig.run(repository.day({kOrg, "2026-03-14", std::nullopt, std::nullopt})).orders), "o1");
  }
  {
    SCOPED_TRACE("offline without rows");
    LocalRig rig(true);
    LocalConcreteRepository repository = rig.repository();
    try {
      rig.run(repository.day({kOrg, "2026-03-14", std::nullopt, std::nullopt}));
      ADD_FAILURE() << "no failure";
    } catch (const app::DeliveryFailure& failure) {
      // No server answered, so there is no message to hand on; the caller has to supply its own
      // text.
      EXPECT_EQ(failure.message, std::nullopt);
    }
  }
  {
    SCOPED_TRACE("a refusal with rows");
    LocalRig rig;
    rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
    rig.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(500, R"({"message":"Database down"})"));
    LocalConcreteRepository repository = rig.repository();
    try {
      rig.run(repository.day({kOrg, "2026-03-14", std::nullopt, std::nullopt}));
      ADD_FAILURE() << "no failure";
    } catch (const app::DeliveryFailure& failure) {
      // The stored order would have made a day, but the server did answer, and its message must
      // reach the caller instead of being hidden behind old rows.
      EXPECT_EQ(failure.message, "Database down");
    }
  }
}

// Follows one order through create, add trip, read, update and cancel. The rig is offline, so each
// result must come from the store and each outbox entry stays to be inspected.
TEST(LocalConcreteRepository, OrderWritesAreQueuedAndReadBackFromTheStore) {
  LocalRig rig(true);
  rig.readyForPlans();
  LocalConcreteRepository repository = rig.repository();
  app::OrderDraft draft;
  draft.orgId = kOrg;
  draft.customerId = "c1";
  draft.mixId = "m1";
  draft.requestedVolumeM3 = 8;
  draft.deliveryDate = "2026-03-14";
  const app::ConcreteOrder created = rig.run(repository.createOrder(draft));
  EXPECT_TRUE(isUuidV4(created.id)) << created.id;
  // The id is made locally, but the order gets no number here and the text stays empty.
  EXPECT_EQ(created.requestNumber, "");
  EXPECT_EQ(created.status, "pending");
  EXPECT_EQ(created.customerId, "c1");
  std::vector<app::OutboxEntry> queued = rig.outbox();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].op, "create");
  EXPECT_EQ(queued[0].path, "/concrete-requests");
  // The volume is a floating-point number and is therefore written as 8.0. Priority and
  // pumpRequired go out with their defaults, while draft fields that were not set are left out.
  EXPECT_EQ(queued[0].body, R"({"orgId":"org-1","customerId":"c1","mixId":"m1","requestedVolumeM3":8.0,)"
                            R"("deliveryDate":"2026-03-14","priority":"normal","pumpRequired":false})");
  const Json local = rig.row("concreteOrders", created.id)->data;
  // The row is not a copy of the queued body: the organisation is called orgId in the request and
  // organizationId in the row.
  EXPECT_FALSE(local.contains("orgId"));
  EXPECT_EQ(local.at("organizationId"), kOrg);
  // The expected text goes through the same conversion from the fixed clock, so the check holds in
  // whatever time zone the test runs.
  EXPECT_EQ(local.at("createdAt"), app::isoUtcInstant(localNow()));

  app::TripDraft tripDraft;
  tripDraft.plannedVolumeM3 = 3;
  tripDraft.vehicleId = "v1";
  // Given in UTC so that the queued text further down is the same on every machine.
  tripDraft.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 8, 0, 0);
  const app::TripWriteResult added = rig.run(repository.addTrip(created.id, tripDraft));
  EXPECT_EQ(added.trip.status, "planned");
  EXPECT_EQ(added.trip.requestId, created.id);
  // A trip added locally has no number yet and reads as 0.
  EXPECT_EQ(added.trip.tripNumber, 0);
  EXPECT_TRUE(isUuidV4(added.trip.id)) << added.trip.id;
  EXPECT_EQ(added.aggregates.plannedVolumeM3, 3.0);
  // Of the 8 m3 ordered, 3 are now planned, which leaves 5.
  EXPECT_EQ(added.aggregates.unallocatedVolumeM3, 5.0);

  // Reading the order derives its status from its trips. The update below returns the stored
  // status instead, so the same order reads "scheduled" here and "pending" there.
  const app::PlanOrderDetail detail = rig.run(repository.order(created.id));
  EXPECT_EQ(detail.request.status, "scheduled") << "derived from its planned trip";
  EXPECT_EQ(rowIds(detail.trips), added.trip.id);

  const app::ConcreteOrder updated = rig.run(repository.updateOrder(created.id, Json{{"priority", "urgent"}}));
  EXPECT_EQ(updated.priority, "urgent");
  EXPECT_EQ(updated.status, "pending") << "as stored, not derived";

  // The reason is trimmed before it is stored and queued.
  const app::ConcreteOrder cancelled = rig.run(repository.cancelOrder(created.id, "  rain "));
  EXPECT_EQ(cancelled.status, "cancelled");
  // The earlier list was a snapshot, so it is read again. It now holds the create, the trip, the
  // update and the cancellation, in that order.
  queued = rig.outbox();
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[1].path, "/concrete-requests/" + created.id + "/trips");
  EXPECT_EQ(queued[1].body, R"({"plannedVolumeM3":3.0,"vehicleId":"v1","scheduledAt":"2026-03-14T08:00:00.000Z"})");
  EXPECT_EQ(queued[3].op, "action");
  EXPECT_EQ(queued[3].path, "/concrete-requests/" + created.id + "/cancel");
  EXPECT_EQ(queued[3].body, R"({"reason":"rain"})");
  // The row keeps the reason as cancelReason, while the request body calls it reason.
  EXPECT_EQ(rig.row("concreteOrders", created.id)->data.at("cancelReason"), "rain");
}

// The number is made of the clock's date and a serial one above the highest found on the stored
// trips. It is given when a trip starts loading without a number, and goes into the row and the
// queued body together, so that the server and the store agree on it.
TEST(LocalConcreteRepository, ADepartingTripGetsTheNextDeliveryNoteNumber) {
  LocalRig rig(true);
  rig.readyForPlans();
  rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
  // Holds the highest serial although its date is two weeks back. The next one is 0042, so the
  // serial runs on from day to day and does not start again.
  rig.putServerRow("concreteTrips", trip("t1", "o1", "delivered", 4, {{"deliveryNoteNumber", "BL-20260301-0041"}}));
  rig.putServerRow("concreteTrips", trip("t2", "o1", "planned", 4));
  // Has a number of the current day with a lower serial. Counting within the day would give 0008,
  // which the check on t2 rules out.
  rig.putServerRow("concreteTrips", trip("t3", "o1", "planned", 4, {{"deliveryNoteNumber", "BL-20260314-0007"}}));
  rig.putServerRow("concreteTrips", trip("t4", "o1", "planned", 4));
  LocalConcreteRepository repository = rig.repository();

  const app::TripWriteResult loading = rig.run(repository.moveTrip("t2", "loading", std::nullopt));
  EXPECT_EQ(loading.trip.status, "loading");
  EXPECT_EQ(rig.row("concreteTrips", "t2")->data.at("deliveryNoteNumber"), "BL-20260314-0042");
  // A later step of the same trip must keep the number, or the note already given would no longer
  // match.
  rig.run(repository.moveTrip("t2", "loaded", std::nullopt));
  EXPECT_EQ(rig.row("concreteTrips", "t2")->data.at("deliveryNoteNumber"), "BL-20260314-0042");
  rig.run(repository.moveTrip("t3", "loading", std::nullopt));
  EXPECT_EQ(rig.row("concreteTrips", "t3")->data.at("deliveryNoteNumber"), "BL-20260314-0007") << "it had one";
  // A move to "planned" is queued like the others but gives no number.
  rig.run(repository.moveTrip("t4", "planned", std::nullopt));
  EXPECT_FALSE(rig.row("concreteTrips", "t4")->data.contains("deliveryNoteNumber")) << "it did not leave";

  const std::vector<app::OutboxEntry> queued = rig.outbox();
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[0].path, "/concrete-trips/t2/status");
  // The number travels only in the move that gave it. The later move of t2, and the move of t3
  // that already had one, carry just the target status.
  EXPECT_EQ(queued[0].body, R"({"to":"loading","deliveryNoteNumber":"BL-20260314-0042"})");
  EXPECT_EQ(queued[1].body, R"({"to":"loaded"})");
  EXPECT_EQ(queued[2].body, R"({"to":"loading"})");
  EXPECT_EQ(queued[3].body, R"({"to":"planned"})");
}

// Covers a new trip that brings its own status and a patch that empties a field, comparing the
// row, the trip read from it and the queued body.
TEST(LocalConcreteRepository, TripDraftsAndPatchesAreQueuedWithTheirBodies) {
  LocalRig rig(true);
  rig.readyForPlans();
  rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
  rig.putServerRow("concreteTrips", trip("t1", "o1", "planned", 4, {{"vehicleId", "v1"}, {"notes", "old"}}));
  LocalConcreteRepository repository = rig.repository();

  app::TripDraft draft;
  draft.plannedVolumeM3 = 2;
  draft.status = "loading";
  draft.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 8, 0, 0);
  const app::TripWriteResult added = rig.run(repository.addTrip("o1", draft));
  EXPECT_EQ(added.trip.status, "loading") << "the draft's own status";
  // The 4 m3 are the planned trip t1. The new trip's 2 m3 are loading and so count as in progress,
  // not as planned.
  EXPECT_EQ(added.aggregates.plannedVolumeM3, 4.0);
  EXPECT_EQ(added.aggregates.inProgressVolumeM3, 2.0);

  app::TripPatch patch;
  patch.plannedVolumeM3 = 5;
  // An empty text takes the vehicle off the trip. The row and the request keep the empty text, and
  // the trip read from the row shows it as no vehicle.
  patch.vehicleId = "";
  const app::TripWriteResult edited = rig.run(repository.editTrip("t1", patch));
  EXPECT_EQ(edited.trip.plannedVolumeM3, 5.0);
  EXPECT_EQ(edited.trip.vehicleId, std::nullopt);
  const Json row = rig.row("concreteTrips", "t1")->data;
  EXPECT_EQ(row.at("vehicleId"), "");
  // The patch does not set the notes, yet the row and the body both get an empty text in place of
  // "old". Other fields that were not set, such as the schedule, are absent from the body.
  EXPECT_EQ(row.at("notes"), "");
  EXPECT_EQ(row.at("requestId"), "o1") << "laid over the row";

  const std::vector<app::OutboxEntry> queued = rig.outbox();
  ASSERT_EQ(queued.size(), 2u);
  // The kind of write decides the method: a create is a POST on the order's trips, an update a
  // PATCH on the trip itself.
  EXPECT_EQ(queued[0].op, "create");
  EXPECT_EQ(queued[0].method, "POST");
  EXPECT_EQ(queued[0].path, "/concrete-requests/o1/trips");
  EXPECT_EQ(queued[0].body, R"({"plannedVolumeM3":2.0,"status":"loading","scheduledAt":"2026-03-14T08:00:00.000Z"})");
  EXPECT_EQ(queued[1].op, "update");
  EXPECT_EQ(queued[1].method, "PATCH");
  EXPECT_EQ(queued[1].path, "/concrete-trips/t1");
  EXPECT_EQ(queued[1].body, R"({"plannedVolumeM3":5.0,"vehicleId":"","notes":""})");
}

// Each action is checked in three places: the trip it returns, the stored row and the single
// outbox entry.
TEST(LocalConcreteRepository, TripActionsChangeTheRowAndQueueTheirBodies) {
  struct Case {
    const char* name;
    // The call is kept as a function, because each case needs a repository of its own that does
    // not exist yet when the table is built.
    std::function<fw::Task<app::TripWriteResult>(LocalConcreteRepository&)> write;
    std::string path;
    std::string body;
    std::string status;
  };
  // Missing values are written in two ways. An assignment names both vehicle and driver and sends
  // null for the missing one, whereas a confirmation leaves out what it was not given, down to
  // "{}". A correction or an assignment does not touch the status, so the trip stays planned.
  const std::vector<Case> cases = {
      {"assign", [](auto& r) { return r.assignTrip("t1", std::nullopt, "d1", " swap "); },
       "/concrete-trips/t1/assignment", R"({"vehicleId":null,"driverId":"d1","reason":"swap"})", "planned"},
      {"assign with a dispatch override", [](auto& r) { return r.assignTrip("t1", "v1", "d1", "swap", " ok "); },
       "/concrete-trips/t1/assignment",
       R"({"vehicleId":"v1","driverId":"d1","reason":"swap","dispatchOverride":{"reason":"ok"}})", "planned"},
      {"confirm", [](auto& r) { return r.confirmTrip("t1", 7.5, " ok "); }, "/concrete-trips/t1/confirm",
       R"({"deliveredVolumeM3":7.5,"notes":"ok"})", "delivered"},
      {"confirm without a volume", [](auto& r) { return r.confirmTrip("t1", std::nullopt, std::nullopt); },
       "/concrete-trips/t1/confirm", "{}", "delivered"},
      {"cancel", [](auto& r) { return r.cancelTrip("t1", " no access "); }, "/concrete-trips/t1/cancel",
       R"({"reason":"no access"})", "cancelled"},
      {"correct", [](auto& r) { return r.correctTrip("t1", " weighed ", 6); }, "/concrete-trips/t1/correct",
       R"({"deliveredVolumeM3":6.0,"reason":"weighed"})", "planned"},
      {"cancel delivered", [](auto& r) { return r.cancelDeliveredTrip("t1", "back", {"m1"}); },
       "/concrete-trips/t1/cancel-delivered", R"({"reason":"back","mediaIds":["m1"]})", "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the outbox at one entry and puts the trip back to planned.
    LocalRig rig(true);
    rig.readyForPlans();
    rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
    rig.putServerRow("concreteTrips", trip("t1", "o1", "planned", 4, {{"vehicleId", "v1"}}));
    LocalConcreteRepository repository = rig.repository();
    const app::TripWriteResult result = rig.run(c.write(repository));
    EXPECT_EQ(result.trip.status, c.status);
    EXPECT_EQ(rig.row("concreteTrips", "t1")->data.at("status"), c.status);
    const std::vector<app::OutboxEntry> queued = rig.outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].op, "action");
    EXPECT_EQ(queued[0].method, "POST");
    EXPECT_EQ(queued[0].path, c.path);
    EXPECT_EQ(queued[0].body, c.body);
  }
}

// The lists come from the store with their own order and filter, and a repeated removal must not
// be queued twice.
TEST(LocalConcreteRepository, MixesAndCustomersFromTheStore) {
  LocalRig rig(true);
  rig.markReady("concreteMixes");
  rig.markReady("customers");
  rig.putServerRow("concreteMixes", Json{{"id", "m3"}, {"code", "B30"}, {"name", "b"}});
  rig.putServerRow("concreteMixes", Json{{"id", "m1"}, {"code", "B25"}, {"name", "z"}});
  rig.putServerRow("concreteMixes", Json{{"id", "m2"}, {"code", "B25"}, {"name", "a"}});
  // Inactive, so it appears only when inactive mixes are asked for. It is also the one that gets
  // reactivated below.
  rig.putServerRow("concreteMixes", Json{{"id", "m4"}, {"code", "A"}, {"isActive", false}});
  rig.putServerRow("customers", Json{{"id", "c2"}, {"name", "Zed"}});
  rig.putServerRow("customers", Json{{"id", "c1"}, {"name", "Amel"}});
  LocalConcreteRepository repository = rig.repository();

  // By code, then by name: the two B25 mixes come as "a" (m2) before "z" (m1), then B30. The
  // inactive m4 is left out.
  EXPECT_EQ(rowIds(rig.run(repository.mixes(kOrg))), "m2,m1,m3");
  EXPECT_EQ(rowIds(rig.run(repository.mixes(kOrg, true))), "m4,m2,m1,m3");
  EXPECT_EQ(rowIds(rig.run(repository.customers(kOrg))), "c1,c2");
  // Without an organisation the list is empty, even though the store holds mixes.
  EXPECT_TRUE(rig.run(repository.mixes("")).empty());

  const std::optional<app::NamedRef> retired = rig.run(repository.retireMix("m1"));
  ASSERT_TRUE(retired);
  EXPECT_FALSE(retired->isActive);
  EXPECT_EQ(rig.run(repository.retireMix("m1")), std::nullopt) << "held, but marked deleted: not queued again";
  const std::optional<app::NamedRef> back = rig.run(repository.reactivateMix("m4"));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isActive);
  // The 100 is the slump. The fields given as nullopt do not appear in the queued body, and the
  // new mix is active without the body saying so.
  const std::optional<app::NamedRef> created =
      rig.run(repository.createMix({kOrg, "C9", "New", std::nullopt, 100, std::nullopt, std::nullopt, std::nullopt}));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->code, "C9");
  EXPECT_TRUE(created->isActive);
  rig.run(repository.deleteCustomer("c2"));
  // The customer is already marked deleted, so this second call queues nothing; the count of four
  // entries below depends on it.
  rig.run(repository.deleteCustomer("c2"));
  EXPECT_EQ(rowIds(rig.run(repository.customers(kOrg))), "c1");

  const std::vector<app::OutboxEntry> queued = rig.outbox();
  // One entry each for the retired, the reactivated and the created mix, and one for the deleted
  // customer.
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[0].method, "DELETE");
  EXPECT_EQ(queued[0].path, "/concrete-mixes/m1");
  EXPECT_EQ(queued[1].body, R"({"isActive":true})");
  EXPECT_EQ(queued[2].body, R"({"orgId":"org-1","code":"C9","name":"New","slumpMm":100})");
  EXPECT_EQ(queued[3].method, "DELETE");
  EXPECT_EQ(queued[3].path, "/customers/c2");
}

// The comparison goes by delivery date, then priority, then start time, and each case lets an
// earlier key win against a later one. An order with a start time comes before one without. Two
// equal orders must give false, because a sort needs a strict ordering.
TEST(LocalConcreteRepository, PlanOrderOfTheDay) {
  struct Case {
    const char* a;
    const char* b;
    bool aFirst;
  };
  for (const Case& c : {
           Case{R"({"deliveryDate":"2026-03-13"})", R"({"deliveryDate":"2026-03-14","priority":"urgent"})", true},
           Case{R"({"priority":"urgent"})", R"({"priority":"normal","requestedStartAt":"06:00"})", true},
           Case{R"({"priority":"normal"})", R"({})", true},
           Case{R"({"priority":"normal","requestedStartAt":"x"})", R"({"priority":"normal"})", true},
           Case{R"({"requestedStartAt":"2026-03-14T08:00"})", R"({"requestedStartAt":"2026-03-14T07:00"})", false},
           Case{R"({})", R"({})", false},
       }) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(app::plansBefore(Json::parse(c.a), Json::parse(c.b)), c.aFirst);
  }
}

// A row that the store does not hold: the action goes to the server at once, with the
// arguments that the queued body carried.
TEST(LocalConcreteRepository, ActionsOnRowsNotInTheStoreAreSentAsTheServerExpects) {
  struct Case {
    const char* name;
    // Trip and order actions return different types. The two adapters below reduce both to the id
    // in the answer, so that one table can hold them.
    std::function<fw::Task<std::string>(LocalConcreteRepository&)> write;
    std::string path;
    std::string body;
  };
  // The task is taken by value and so lives in the coroutine's own frame until it has been
  // awaited. The lambda captures nothing, so the coroutine does not depend on the lambda object
  // staying alive.
  const auto tripId = [](fw::Task<app::TripWriteResult> task) -> fw::Task<std::string> {
    const app::TripWriteResult result = co_await std::move(task);
    co_return result.trip.id;
  };
  const auto orderId = [](fw::Task<app::ConcreteOrder> task) -> fw::Task<std::string> {
    const app::ConcreteOrder result = co_await std::move(task);
    co_return result.id;
  };
  const Glib::DateTime start = Glib::DateTime::create_utc(2026, 3, 15, 6, 0, 0);
  // Glib's add counts microseconds, so this is 07:30 plus 1.5 ms. The expected text ends in .001Z,
  // which shows that the fraction is cut to milliseconds and not rounded up to .002.
  const Glib::DateTime end = start.add_minutes(90).add(1500);
  // An empty vehicle id is sent as it is, whereas a missing driver becomes null. A cancellation
  // reason made of blanks is trimmed to nothing and then left out, which gives "{}".
  const std::vector<Case> cases = {
      {"move", [&](auto& r) { return tripId(r.moveTrip("t9", "loading", " gate ")); },
       "/api/v1/concrete-trips/t9/status", R"({"to":"loading","notes":"gate"})"},
      {"confirm", [&](auto& r) { return tripId(r.confirmTrip("t9", 7.5, std::nullopt)); },
       "/api/v1/concrete-trips/t9/confirm", R"({"deliveredVolumeM3":7.5})"},
      {"confirm without a volume", [&](auto& r) { return tripId(r.confirmTrip("t9", std::nullopt, "x")); },
       "/api/v1/concrete-trips/t9/confirm", R"({"notes":"x"})"},
      {"assign", [&](auto& r) { return tripId(r.assignTrip("t9", "", std::nullopt, " r ")); },
       "/api/v1/concrete-trips/t9/assignment", R"({"vehicleId":"","driverId":null,"reason":"r"})"},
      {"cancel", [&](auto& r) { return tripId(r.cancelTrip("t9", " late ")); }, "/api/v1/concrete-trips/t9/cancel",
       R"({"reason":"late"})"},
      {"correct", [&](auto& r) { return tripId(r.correctTrip("t9", "w", 5.5)); }, "/api/v1/concrete-trips/t9/correct",
       R"({"deliveredVolumeM3":5.5,"reason":"w"})"},
      {"cancel delivered",
       [&](auto& r) {
         return tripId(r.cancelDeliveredTrip("t9", "b", {"m1", "m2"}));
       },
       "/api/v1/concrete-trips/t9/cancel-delivered", R"({"reason":"b","mediaIds":["m1","m2"]})"},
      {"cancel order", [&](auto& r) { return orderId(r.cancelOrder("o9", "  ")); },
       "/api/v1/concrete-requests/o9/cancel", "{}"},
      {"approve order",
       [&](auto& r) {
         return orderId(r.approveOrder("o9", {"2026-03-15", start, end, " ok "}));
       },
       "/api/v1/concrete-requests/o9/approve",
       R"({"confirmedDate":"2026-03-15","confirmedWindowStart":"2026-03-15T06:00:00.000Z",)"
       R"("confirmedWindowEnd":"2026-03-15T07:30:00.001Z","note":"ok"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRig rig;
    // The scopes are ready but no row is stored, so it is the missing row, not the scope, that
    // sends the action to the server.
    rig.readyForPlans();
    // One answer holds both a trip and an order, so it serves either kind of action.
    rig.server.on("POST", c.path, LoopbackReply::json(200, R"({"trip":{"id":"t9"},"request":{"id":"o9"}})"));
    LocalConcreteRepository repository = rig.repository();
    // An id that is not empty shows that the server's answer was read into the result.
    EXPECT_NE(rig.run(c.write(repository)), "");
    const auto sent = rig.requestsTo("POST", c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_TRUE(rig.outbox().empty());
  }
}

namespace {

// The real store's answer, each scope asked written down in turn.
fw::Task<bool> askedAndRecorded(std::shared_ptr<app::LocalStore> store, std::shared_ptr<std::vector<std::string>> asked,
                                std::string scope) {
  // The scope is copied into the list before it is moved into the store's question; the other way
  // round, an empty text could be recorded.
  asked->push_back(scope);
  fw::Task<bool> asking = store->ready(std::move(scope));
  co_return co_await std::move(asking);
}

}  // namespace

// The repository asks for the trips scope only after a yes for the orders, since without the
// orders the day can't be composed at once anyway. The vehicles scope comes last in each case,
// when the day is finally composed for its truck figures.
TEST(LocalConcreteRepository, TheTripsScopeIsAskedOnlyOnceTheOrdersScopeIsReady) {
  struct Case {
    const char* name;
    std::vector<std::string> ready;
    std::vector<std::string> asked;
  };
  const std::vector<Case> cases = {
      {"nothing ready", {}, {"concreteOrders", "vehicles"}},
      {"only trips ready", {"concreteTrips"}, {"concreteOrders", "vehicles"}},
      {"only orders ready", {"concreteOrders"}, {"concreteOrders", "concreteTrips", "vehicles"}},
      {"both ready", {"concreteOrders", "concreteTrips"}, {"concreteOrders", "concreteTrips", "vehicles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRig rig(true);  // a day that is not composed at once is fetched, fails and is composed
    for (const std::string& scope : c.ready) rig.markReady(scope);
    rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
    // Shared, so that copies of the callback write to the list that the test reads.
    auto asked = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<app::LocalStore> store = rig.openStore();
    LocalConcreteRepository repository =
        rig.repository([store, asked](std::string scope) { return askedAndRecorded(store, asked, std::move(scope)); });
    // The day is the same in all four cases; only the scopes asked on the way differ.
    EXPECT_EQ(rowIds(rig.run(repository.day({kOrg, "2026-03-14", std::nullopt, std::nullopt})).orders), "o1");
    EXPECT_EQ(*asked, c.asked);
  }
}

namespace {

// Removes the row from the store once the repository's own check of it has been read:
// the first step only waits its turn on the store's worker, behind nothing, so that the
// check the repository queues next runs before the removal and its write after it.
fw::Task<void> removeAfterTheRowCheck(std::shared_ptr<app::AppDatabase> db, std::string scope, std::string id) {
  fw::Task<void> turn = db->run([](fw::Connection&) {});
  co_await std::move(turn);
  // The scope and id are captured by value because the job runs later on the store's worker.
  fw::Task<void> removing = db->run([scope, id](fw::Connection& c) { app::RowTables::removeRow(c, scope, id); });
  co_await std::move(removing);
}

// Gives the store's true answer, but starts the removal of the row first, so that the repository
// goes on to check a row that is about to disappear.
fw::Task<bool> readyThenRowRemoved(std::shared_ptr<app::LocalStore> store, std::shared_ptr<app::AppDatabase> db,
                                   std::string scope, std::string id) {
  fw::Task<bool> asking = store->ready(scope);
  const bool ready = co_await std::move(asking);
  // Started and not awaited. Waiting for it here would remove the row before the repository looks,
  // and the test would then only show the plain case of a row that is not stored.
  fw::spawn(removeAfterTheRowCheck(db, scope, id), "row removal: ");
  co_return ready;
}

}  // namespace

// The store held the row when the repository decided to queue, and no longer does when the
// write's transaction runs: nothing is queued and no row of the patch alone appears; an
// order's write fails as not found, a trip's goes to the server.
TEST(LocalConcreteRepository, ARowGoneBetweenTheDecisionAndTheWriteIsNotQueued) {
  struct Case {
    const char* name;
    const char* scope;
    // Together with the scope, this names the row that is removed while the write is under way.
    const char* id;
    std::function<fw::Task<std::string>(LocalConcreteRepository&)> write;
    std::string result;                   // the trip's status, or the failure's message
    std::optional<std::string> sentPath;  // the request that went to the server instead
  };
  // Turns the expected exception into its message, so that failed order writes and successful trip
  // writes compare as plain texts. A write that does not fail gives its own text, which matches no
  // expected result.
  const auto failureOf = [](fw::Task<app::ConcreteOrder> task) -> fw::Task<std::string> {
    try {
      co_await std::move(task);
    } catch (const app::DeliveryFailure& failure) {
      co_return failure.message.value_or("(no message)");
    }
    co_return std::string("(no failure)");
  };
  const auto statusOf = [](fw::Task<app::TripWriteResult> task) -> fw::Task<std::string> {
    const app::TripWriteResult result = co_await std::move(task);
    co_return result.trip.status;
  };
  app::TripPatch patch;
  patch.plannedVolumeM3 = 5;
  // Order writes end with a local failure and send nothing. Trip writes end with the server's
  // answer, whose status "cancelled" is expected even for the edit, because that proves the result
  // did not come from the row.
  const std::vector<Case> cases = {
      {"cancel order", "concreteOrders", "o1", [&](auto& r) { return failureOf(r.cancelOrder("o1", "rain")); },
       "Concrete request not found", std::nullopt},
      {"approve order", "concreteOrders", "o1",
       [&](auto& r) {
         return failureOf(r.approveOrder("o1", {"2026-03-15", std::nullopt, std::nullopt, std::nullopt}));
       },
       "Concrete request not found", std::nullopt},
      {"update order", "concreteOrders", "o1",
       [&](auto& r) {
         return failureOf(r.updateOrder("o1", Json{{"priority", "urgent"}}));
       },
       "Concrete request not found", std::nullopt},
      {"cancel trip", "concreteTrips", "t1", [&](auto& r) { return statusOf(r.cancelTrip("t1", "late")); }, "cancelled",
       "/api/v1/concrete-trips/t1/cancel"},
      {"edit trip", "concreteTrips", "t1", [&](auto& r) { return statusOf(r.editTrip("t1", patch)); }, "cancelled",
       "/api/v1/concrete-trips/t1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Online, because the trip cases need the server to take the request.
    LocalRig rig;
    rig.readyForPlans();
    rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
    rig.putServerRow("concreteTrips", trip("t1", "o1", "planned", 4));
    // The row says "planned", so this status can only have come from the server.
    const LoopbackReply answered = LoopbackReply::json(200, R"({"trip":{"id":"t1","status":"cancelled"}})");
    rig.server.on("POST", "/api/v1/concrete-trips/t1/cancel", answered);
    rig.server.on("PATCH", "/api/v1/concrete-trips/t1", answered);
    std::shared_ptr<app::LocalStore> store = rig.openStore();
    // Shared, so that copies of the callback use the same flag and the row is removed once, and so
    // that the test can see whether that happened.
    auto armed = std::make_shared<bool>(true);
    LocalConcreteRepository repository = rig.repository(
        [store, db = rig.db, scope = std::string(c.scope), id = std::string(c.id), armed](std::string asked) {
          // Questions about other scopes, and later ones about this scope, go straight to the
          // store.
          if (!*armed || asked != scope) return store->ready(std::move(asked));
          *armed = false;
          return readyThenRowRemoved(store, db, std::move(asked), id);
        });
    EXPECT_EQ(rig.run(c.write(repository)), c.result);
    // If the scope had never been asked, the row would not have been removed and the case would
    // have tested nothing.
    EXPECT_FALSE(*armed);
    EXPECT_FALSE(rig.row(c.scope, c.id).has_value()) << "not brought back";
    EXPECT_TRUE(rig.outbox().empty());
    // Exactly one request: the write is sent directly and not a second time by a synchronisation.
    if (c.sentPath) EXPECT_EQ(rig.server.requests().size(), 1u);
    if (c.sentPath) EXPECT_EQ(rig.server.requests()[0].path, *c.sentPath);
    if (!c.sentPath) EXPECT_TRUE(rig.server.requests().empty());
  }
}

// The production board adds a trip and moves it at once, both queued while the server
// cannot take them; the synchronisation that follows sends the create first and the move
// under the id that the server gave the trip.
TEST(LocalConcreteRepository, AQueuedTripCreateAndMoveReachTheServerInOrderUnderTheServersId) {
  LocalRig rig;
  rig.readyForPlans();
  rig.putServerRow("concreteOrders", order("o1", "2026-03-14"));
  // Switches the create route from refusing to accepting during the test; the handler holds the
  // same flag.
  auto open = std::make_shared<bool>(false);
  rig.server.on("POST", "/api/v1/concrete-requests/o1/trips", [open](const RecordedRequest&) {
    // A 503 must leave the create in the outbox, and the move queued behind it has to wait as
    // well.
    if (!*open) return LoopbackReply::json(503, R"({"message":"Maintenance"})");
    return LoopbackReply::json(
        201, R"({"trip":{"id":"srv-t1","requestId":"o1","status":"planned","version":1},"aggregates":{}})");
  });
  // The move is answered only under the server's id. Sent under the local id, it would not reach
  // this route.
  rig.server.on("POST", "/api/v1/concrete-trips/srv-t1/status",
                LoopbackReply::json(200, R"({"trip":{"id":"srv-t1","requestId":"o1","status":"loading",)"
                                         R"("version":2},"aggregates":{}})"));
  LocalConcreteRepository repository = rig.repository();

  app::TripDraft draft;
  draft.plannedVolumeM3 = 4;
  draft.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 8, 0, 0);
  // The move is queued under this id, which the server does not know. The synchronisation has to
  // replace it once the create has been answered.
  const std::string localId = rig.run(repository.addTrip("o1", draft)).trip.id;
  EXPECT_EQ(rig.run(repository.moveTrip(localId, "loading", std::nullopt)).trip.status, "loading");
  rig.run(rig.engine->sync());  // the runs that the two writes started end, sending nothing through
  // Both writes must have outlived the refused runs, or the order checked below would mean
  // nothing.
  ASSERT_EQ(rig.outbox().size(), 2u);
  // Drops the refused attempts, so that the list below holds just the requests of the run that
  // gets through.
  rig.server.clearRequests();

  *open = true;
  rig.run(rig.engine->sync(true));
  std::vector<std::string> posts;
  // Only the writes are compared, so any reads that the synchronisation makes do not matter.
  for (const RecordedRequest& r : rig.server.requests())
    if (r.method == "POST") posts.push_back(r.path);
  EXPECT_EQ(posts,
            (std::vector<std::string>{"/api/v1/concrete-requests/o1/trips", "/api/v1/concrete-trips/srv-t1/status"}));
  const auto moved = rig.requestsTo("POST", "/api/v1/concrete-trips/srv-t1/status");
  ASSERT_EQ(moved.size(), 1u);
  // No stored trip had a number, so the serial starts at 0001. The number was fixed when the move
  // was queued and is sent unchanged.
  EXPECT_EQ(moved[0].body, R"({"to":"loading","deliveryNoteNumber":"BL-20260314-0001"})");
  EXPECT_TRUE(rig.outbox().empty());
  // The row moves from the local id to the server's. If the old one stayed, the trip would appear
  // twice in the day.
  EXPECT_FALSE(rig.row("concreteTrips", localId).has_value());
  // An assertion, because the next line reads the row and must not run without it.
  ASSERT_TRUE(rig.row("concreteTrips", "srv-t1").has_value());
  // The answer to the create said "planned"; the move sent after it leaves the row at "loading".
  EXPECT_EQ(rig.row("concreteTrips", "srv-t1")->data.at("status"), "loading");
}
