// Order totals in tenths of a cubic metre computed from trip rows, their JSON form, the
// status an order shows, and the volume the plan counts as delivered on the organisation's
// today.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/time/org_time.h"
#include "data/concrete/data/local_plan_rows.h"
#include "data/concrete/domain/plan_totals.h"

using app::PlanTotals;
using fw::Json;

namespace {

// Turns the text of a JSON array into the row list that computePlanTotals takes. Malformed text
// throws from parse and fails the test.
std::vector<Json> tripRows(const char* text) {
  std::vector<Json> rows;
  for (const Json& row : Json::parse(text)) rows.push_back(row);
  return rows;
}

}  // namespace

TEST(PlanTotals, PlanTenthsRoundsHalvesAwayFromZero) {
  struct Case {
    double volume;
    std::int64_t tenths;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 12.25 is 122.5 tenths and rounds to 123. Negative volumes become 0, unlike planPrintVolume,
  // which keeps the sign. NaN, the infinities and 1e300 also give 0, as none of them fits a 64-bit
  // integer and converting one would be undefined behaviour.
  for (const Case& c : {Case{12.25, 123}, Case{12.24, 122}, Case{0.05, 1}, Case{8, 80}, Case{-0.4, 0}, Case{-0.04, 0},
                        Case{std::nan(""), 0}, Case{inf, 0}, Case{-inf, 0}, Case{1e300, 0}}) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(app::planTenths(c.volume), c.tenths);
  }
}

TEST(PlanTotals, OneTripContributesItsTenths) {
  struct Case {
    const char* row;
    std::int64_t tenths;
  };
  // A delivered trip takes deliveredTenths, then deliveredVolumeM3, and falls back to the planned
  // volume when that is missing or null. A volume of the wrong type, such as "6", gives 0 instead
  // of falling back, whereas tenths of the wrong type give way to the volume. Tenths are cut, 57.9
  // to 57, while volumes are rounded, 2.25 to 23. A trip not yet delivered ignores delivered
  // figures, so loading with 3 planned gives 30 despite deliveredTenths of 90.
  for (const Case& c : {
           Case{R"({"status":"delivered","deliveredTenths":58,"deliveredVolumeM3":6})", 58},
           Case{R"({"status":"delivered","deliveredVolumeM3":6,"plannedVolumeM3":8})", 60},
           Case{R"({"status":"delivered","deliveredVolumeM3":null,"plannedVolumeM3":6})", 60},
           Case{R"({"status":"delivered","plannedVolumeM3":6})", 60},
           Case{R"({"status":"delivered","deliveredVolumeM3":"6","plannedVolumeM3":8})", 0},
           Case{R"({"status":"delivered","deliveredTenths":57.9})", 57},
           Case{R"({"status":"delivered","deliveredTenths":"58","deliveredVolumeM3":6})", 60},
           Case{R"({"status":"planned","plannedTenths":33,"plannedVolumeM3":8})", 33},
           Case{R"({"status":"loading","plannedVolumeM3":3,"deliveredTenths":90})", 30},
           Case{R"({"status":"loading","plannedVolumeM3":"3"})", 0},
           Case{R"({"plannedVolumeM3":2.25})", 23},
       }) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(app::tripTenths(Json::parse(c.row)), c.tenths);
  }
}

TEST(PlanTotals, TotalsAndTheDerivedStatus) {
  // Filled by position in the table below, so the order of the fields matters. Remaining is
  // requested less delivered, and unallocated is requested less delivered, in progress and
  // planned; neither goes below zero. Excess is the overshoot of that second sum: 60 + 30 against
  // 80 requested gives 10.
  struct Expected {
    std::int64_t requested, delivered, inProgress, planned, remaining, unallocated, excess;
    // Cancelled trips are left out of the trip count. A trip with an unknown or missing status is
    // in it, but is neither active nor delivered and adds no volume.
    std::int64_t trips, active, deliveredTrips;
  };
  struct Case {
    const char* name;
    // Wins over requestedVolumeM3 when present: the "planned only" case has 50 tenths beside a
    // volume of 99 and expects 50.
    std::optional<std::int64_t> requestedTenths;
    double requestedVolumeM3;
    const char* trips;
    Expected totals;
    std::vector<std::pair<std::string, std::string>> statuses;  // stored -> shown
  };
  // Stored cancelled and postponed stay as they are. Otherwise the totals decide: a delivery short
  // of the request gives partially_delivered, even with another trip loading, and 80 of 80 gives
  // completed. Loads under way give in_progress, and an active planned trip gives scheduled, even
  // at 0 m3. With no such trips, pending and confirmed stay, while completed falls back to
  // scheduled. A delivery against a request of zero is partial, not complete.
  const std::vector<Case> cases = {
      {"8 m3, a delivered 6 and a loading 3",
       std::nullopt,
       8,
       R"([{"status":"delivered","deliveredVolumeM3":6},{"status":"loading","plannedVolumeM3":3}])",
       {80, 60, 30, 0, 20, 0, 10, 2, 1, 1},
       {{"confirmed", "partially_delivered"}, {"completed", "partially_delivered"}}},
      {"all trips cancelled",
       80,
       0,
       R"([{"status":"cancelled","deliveredVolumeM3":6},{"status":"cancelled","plannedVolumeM3":3}])",
       {80, 0, 0, 0, 80, 80, 0, 0, 0, 0},
       {{"completed", "scheduled"},
        {"in_progress", "scheduled"},
        {"partially_delivered", "scheduled"},
        {"pending", "pending"},
        {"confirmed", "confirmed"}}},
      {"a planned trip of 0 m3",
       std::nullopt,
       8,
       R"([{"status":"planned","plannedVolumeM3":0}])",
       {80, 0, 0, 0, 80, 80, 0, 1, 1, 0},
       {{"pending", "scheduled"}}},
      {"nothing requested and a delivery",
       std::nullopt,
       0,
       R"([{"status":"delivered","deliveredVolumeM3":2}])",
       {0, 20, 0, 0, 0, 0, 20, 1, 0, 1},
       {{"confirmed", "partially_delivered"}}},
      {"a cancelled order with deliveries",
       std::nullopt,
       8,
       R"([{"status":"delivered","deliveredVolumeM3":8}])",
       {80, 80, 0, 0, 0, 0, 0, 1, 0, 1},
       {{"cancelled", "cancelled"}, {"postponed", "postponed"}, {"in_progress", "completed"}}},
      {"an unknown trip status counts as a trip only",
       std::nullopt,
       8,
       R"([{"status":"returned","plannedVolumeM3":4},{"plannedVolumeM3":4}])",
       {80, 0, 0, 0, 80, 80, 0, 2, 0, 0},
       {{"completed", "scheduled"}, {"pending", "pending"}}},
      {"delivered tenths win over the volume",
       std::nullopt,
       6,
       R"([{"status":"delivered","deliveredTenths":58,"deliveredVolumeM3":6}])",
       {60, 58, 0, 0, 2, 2, 0, 1, 0, 1},
       {{"pending", "partially_delivered"}}},
      {"planned and in transit",
       std::nullopt,
       10,
       R"([{"status":"in_transit","plannedVolumeM3":4},{"status":"planned","plannedTenths":30}])",
       {100, 0, 40, 30, 100, 30, 0, 2, 2, 0},
       {{"pending", "in_progress"}}},
      {"planned only",
       50,
       99,
       R"([{"status":"planned","plannedVolumeM3":2.5}])",
       {50, 0, 0, 25, 50, 25, 0, 1, 1, 0},
       {{"confirmed", "scheduled"}}},
      {"sums saturate instead of overflowing",
       std::nullopt,
       1,
       R"([{"status":"planned","plannedTenths":9223372036854775807},{"status":"planned","plannedTenths":5}])",
       {10, 0, 0, std::numeric_limits<std::int64_t>::max(), 10, 0, std::numeric_limits<std::int64_t>::max() - 10, 2, 2,
        0},
       {{"pending", "scheduled"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the saturation case the planned sum stops at the largest 64-bit value instead of wrapping
    // to a negative one. Excess is then that value less the 10 tenths requested, and remaining
    // stays 10, since nothing was delivered.
    const PlanTotals t = app::computePlanTotals(c.requestedTenths, tripRows(c.trips), c.requestedVolumeM3);
    EXPECT_EQ(t.requestedTenths, c.totals.requested);
    EXPECT_EQ(t.deliveredTenths, c.totals.delivered);
    EXPECT_EQ(t.inProgressTenths, c.totals.inProgress);
    EXPECT_EQ(t.plannedTenths, c.totals.planned);
    EXPECT_EQ(t.remainingTenths, c.totals.remaining);
    EXPECT_EQ(t.unallocatedTenths, c.totals.unallocated);
    EXPECT_EQ(t.excessTenths, c.totals.excess);
    EXPECT_EQ(t.tripCount, c.totals.trips);
    EXPECT_EQ(t.activeTripCount, c.totals.active);
    EXPECT_EQ(t.deliveredTripCount, c.totals.deliveredTrips);
    // Volumes must be the tenths divided by ten and not the input figures, so that both forms of a
    // total agree.
    EXPECT_DOUBLE_EQ(t.requestedVolumeM3, c.totals.requested / 10.0);
    EXPECT_DOUBLE_EQ(t.deliveredVolumeM3, c.totals.delivered / 10.0);
    EXPECT_DOUBLE_EQ(t.inProgressVolumeM3, c.totals.inProgress / 10.0);
    EXPECT_DOUBLE_EQ(t.remainingVolumeM3, c.totals.remaining / 10.0);
    EXPECT_DOUBLE_EQ(t.unallocatedVolumeM3, c.totals.unallocated / 10.0);
    // Several stored statuses are tried against the same totals, since the shown status depends on
    // both.
    for (const auto& [stored, shown] : c.statuses) {
      SCOPED_TRACE(stored);
      EXPECT_EQ(app::deriveOrderStatus(stored, t), shown);
    }
  }
}

TEST(PlanTotals, JsonFormKeepsOrderAndKindsAndReadsBack) {
  // With 90 tenths requested, 75 delivered and 5 planned, 15 remain and 10 are unallocated.
  const PlanTotals t = app::computePlanTotals(
      std::nullopt,
      tripRows(R"([{"status":"delivered","deliveredVolumeM3":7.5},{"status":"planned","plannedVolumeM3":0.5}])"), 9);
  // Comparing the dumped text fixes the key order and the number kinds: volumes are written as
  // floating point, 9.0, and tenths and counts as integers. A change of field type would show here
  // even where the values compare equal.
  EXPECT_EQ(t.toJson().dump(),
            R"({"requestedVolumeM3":9.0,"deliveredVolumeM3":7.5,"inProgressVolumeM3":0.0,"plannedVolumeM3":0.5,)"
            R"("remainingVolumeM3":1.5,"unallocatedVolumeM3":1.0,"tripCount":2,"activeTripCount":1,)"
            R"("deliveredTripCount":1,"requestedTenths":90,"deliveredTenths":75,"inProgressTenths":0,)"
            R"("plannedTenths":5,"remainingTenths":15,"unallocatedTenths":10,"excessTenths":0})");
  // Reading back must restore the tenths and counts as well as the volumes, since equality covers
  // the whole object. The next check compares just the PlanAggregates part, which PlanTotals
  // inherits.
  EXPECT_EQ(PlanTotals::fromJson(t.toJson()), t);
  // The same object reads as plain aggregates too.
  EXPECT_EQ(app::PlanAggregates::fromJson(t.toJson()), static_cast<const app::PlanAggregates&>(t));

  const PlanTotals fromVolume = PlanTotals::fromJson(Json::parse(R"({"requestedVolumeM3": 7.5})"));
  // With no tenths in the JSON, they are worked out from the volume, 7.5 to 75; the absent count
  // reads as zero.
  EXPECT_EQ(fromVolume.requestedTenths, 75);
  EXPECT_EQ(fromVolume.requestedVolumeM3, 7.5);
  EXPECT_EQ(fromVolume.tripCount, 0);

  // Tenths come first; the volumes follow from them, never from their own keys.
  const PlanTotals mixed = PlanTotals::fromJson(
      Json::parse(R"({"requestedTenths":80,"requestedVolumeM3":3,"deliveredTenths":"12","deliveredVolumeM3":1.25,)"
                  R"("excessVolumeM3":0.3,"tripCount":2.9,"activeTripCount":"1"})"));
  EXPECT_EQ(mixed.requestedTenths, 80);
  EXPECT_EQ(mixed.requestedVolumeM3, 8.0);
  // The tenths are a string here and do not count, so 1.25 m3 is rounded to 13 tenths, and the
  // volume then reads 1.3 and not the 1.25 given.
  EXPECT_EQ(mixed.deliveredTenths, 13);
  EXPECT_EQ(mixed.deliveredVolumeM3, 1.3);
  // excessVolumeM3 is accepted on reading, 0.3 giving 3 tenths, although toJson writes the excess
  // in tenths alone.
  EXPECT_EQ(mixed.excessTenths, 3);
  // A fractional count is cut, 2.9 to 2, and a count given as a string reads as 0.
  EXPECT_EQ(mixed.tripCount, 2);
  EXPECT_EQ(mixed.activeTripCount, 0);
  // JSON that is not an object yields default totals instead of an exception.
  EXPECT_EQ(PlanTotals::fromJson(Json::parse("[]")), PlanTotals{});
}

// The plan's "Delivered" of today, as the board and the statistics take it: at 23:30 UTC
// on 2 January it is already 3 January in Algiers, and only the loads delivered on orders
// of that day count; a cancelled load does not, a load of an order cancelled after its
// delivery still does.
TEST(PlanTotals, DeliveredTodayIsTheOrganisationsDay) {
  const std::string today = app::orgTodayKey("Africa/Algiers", Glib::DateTime::create_utc(2027, 1, 2, 23, 30, 0));
  // An ASSERT, because the cases below are laid out around this date and would mean nothing with
  // another one.
  ASSERT_EQ(today, "2027-01-03");
  app::PlanDayRequest request;
  request.date = today;
  struct Case {
    const char* name;
    const char* deliveryDate;
    const char* orderStatus;
    const char* tripStatus;
    // The volume in cubic metres this order alone should add to the day's delivered figure.
    double counted;
  };
  const Case cases[] = {
      {"delivered today", "2027-01-03T00:00:00.000Z", "scheduled", "delivered", 8},
      {"delivered yesterday", "2027-01-02T00:00:00.000Z", "scheduled", "delivered", 0},
      {"cancelled load", "2027-01-03T00:00:00.000Z", "scheduled", "cancelled", 0},
      {"on the road", "2027-01-03T00:00:00.000Z", "scheduled", "in_transit", 0},
      {"order cancelled after delivery", "2027-01-03T00:00:00.000Z", "cancelled", "delivered", 8},
  };
  std::vector<Json> allOrders, allTrips;
  double total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Case names are distinct, so the ids are too, and the trips stay tied to their own orders
    // when the cases are later combined.
    const std::string id = std::string("o-") + c.name;
    const Json order = {
        {"id", id}, {"status", c.orderStatus}, {"requestedVolumeM3", 16}, {"deliveryDate", c.deliveryDate}};
    // No delivered volume is given, so a delivered trip counts with its planned 8, the fallback
    // that tripTenths applies.
    const Json trip = {{"id", "t-" + id}, {"requestId", id}, {"status", c.tripStatus}, {"plannedVolumeM3", 8}};
    const app::PlanDay day = app::composePlanDay({order}, {trip}, std::nullopt, request);
    EXPECT_DOUBLE_EQ(day.summary.deliveredVolumeM3, c.counted);
    allOrders.push_back(order);
    allTrips.push_back(trip);
    total += c.counted;
  }
  // The same rows composed as one day must give the sum of the single results, 8 + 8 = 16, so
  // orders that do not count leave the others untouched.
  const app::PlanDay day = app::composePlanDay(allOrders, allTrips, std::nullopt, request);
  EXPECT_DOUBLE_EQ(day.summary.deliveredVolumeM3, total);
}
