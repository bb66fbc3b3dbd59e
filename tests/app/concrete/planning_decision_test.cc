// The planning decision: what it opens with for an order, what an acceptance sends on
// the organisation's clock (and for a zone the database lacks), and the decline reason's
// length in characters. Run under a desktop zone far from the organisation's.
#include <gtest/gtest.h>

#include "data/concrete/domain/iso_instant.h"
#include "data/concrete/domain/planning_decision.h"
#include "support/zone_guard.h"

using namespace std::chrono;

namespace {

// Checks the rules behind the decision as plain function calls, with no window.
// planningDecisionStart turns an order, a zone and today's date into the opening day and time;
// acceptPlanning turns a chosen day and wall time back into a date text and a UTC instant;
// declinePlanning yields a decision only for a reason that mayDecline accepts. The tests are
// tables of cases, and decidedOrder fills just the order members that the opening day and time are
// drawn from.
app::ConcreteOrder decidedOrder(std::string deliveryDate, std::optional<std::string> confirmedDate,
                                std::optional<std::string> windowStart, std::optional<std::string> requested) {
  app::ConcreteOrder order;
  order.id = "o1";
  order.deliveryDate = std::move(deliveryDate);
  order.confirmedDate = std::move(confirmedDate);
  order.confirmedWindowStart = std::move(windowStart);
  order.requestedStartAt = std::move(requested);
  return order;
}

// Handed in as an argument, so the results don't depend on the real clock. No case holds this date
// in its order, so seeing it in a result proves the fallback was taken.
constexpr year_month_day kToday{year(2026), month(3), day(1)};

}  // namespace

TEST(PlanningDecision, OpensOnTheOrdersDayAndTimeOnTheOrganisationsClock) {
  // On 10 March 05:00Z is 06:00 in Algiers but 01:00 in New York, so using the process zone by
  // mistake would fail the cases.
  testsupport::ZoneGuard zone("America/New_York");
  struct Case {
    const char* name;
    app::ConcreteOrder order;
    const char* zone;
    app::PlanningDecisionStart start;
  };
  // The source is picked by presence and not by whether it parses. A window start of "soon" still
  // keeps the requested start from being used, and leaves no time. In the same way a confirmed
  // date of "14/03/2026" hides a good delivery date and gives today. The delivery date counts only
  // when there is no confirmed date, and its day is read even with a leading space and a time
  // part.
  const std::vector<Case> cases = {
      {"confirmed date and window in Algiers",
       decidedOrder("2026-03-10", "2026-03-14", "2026-03-14T06:45:00Z", "2026-03-10T05:00:00Z"),
       "Africa/Algiers",
       {year_month_day{year(2026), month(3), day(14)}, app::WallTime{7, 45}}},
      {"the requested start when no window",
       decidedOrder("2026-03-10", std::nullopt, std::nullopt, "2026-03-10T05:00:00Z"),
       "Africa/Algiers",
       {year_month_day{year(2026), month(3), day(10)}, app::WallTime{6, 0}}},
      {"a window that does not parse is no time, even with a request",
       decidedOrder("2026-03-10", std::nullopt, "soon", "2026-03-10T05:00:00Z"),
       "Africa/Algiers",
       {year_month_day{year(2026), month(3), day(10)}, std::nullopt}},
      {"a confirmed date that does not parse is today, even with a delivery date",
       decidedOrder("2026-03-10", "14/03/2026", std::nullopt, std::nullopt),
       "Africa/Algiers",
       {kToday, std::nullopt}},
      {"a delivery date as a full instant",
       decidedOrder(" 2026-03-14T00:00:00.000Z", std::nullopt, std::nullopt, std::nullopt),
       "Africa/Algiers",
       {year_month_day{year(2026), month(3), day(14)}, std::nullopt}},
      {"no date that parses",
       decidedOrder("14/03/2026", std::nullopt, std::nullopt, std::nullopt),
       "Africa/Algiers",
       {kToday, std::nullopt}},
      {"an unknown zone reads UTC",
       decidedOrder("2026-03-14", std::nullopt, "2026-03-14T06:45:00Z", std::nullopt),
       "Mars/Olympus",
       {year_month_day{year(2026), month(3), day(14)}, app::WallTime{6, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::planningDecisionStart(c.order, c.zone, kToday), c.start);
  }
}

TEST(PlanningDecision, AnAcceptanceSendsTheDayAndTheWallTimeAsUtc) {
  testsupport::ZoneGuard zone("America/New_York");
  struct Case {
    const char* name;
    std::optional<app::WallTime> time;
    const char* zone;
    std::optional<std::string> start;
  };
  const year_month_day day14{year(2026), month(3), day(14)};
  // 07:45 in Algiers is 06:45Z, one hour less. With an unknown zone the wall time is taken as UTC
  // and goes out as 07:45Z.
  for (const Case& c :
       std::vector<Case>{{"Algiers", app::WallTime{7, 45}, "Africa/Algiers", "2026-03-14T06:45:00.000Z"},
                         {"no time", std::nullopt, "Africa/Algiers", std::nullopt},
                         {"an unknown zone", app::WallTime{7, 45}, "Mars/Olympus", "2026-03-14T07:45:00.000Z"}}) {
    SCOPED_TRACE(c.name);
    const app::PlanningDecision decision = app::acceptPlanning(day14, c.time, c.zone);
    EXPECT_TRUE(decision.approve);
    EXPECT_EQ(decision.confirmedDate, "2026-03-14");
    EXPECT_EQ(decision.reason, std::nullopt);
    std::optional<std::string> sent;
    // Converted only when there is a start, so that "no time" is compared as an empty optional.
    if (decision.confirmedWindowStart) sent = app::isoUtcInstant(*decision.confirmedWindowStart);
    EXPECT_EQ(sent, c.start);
  }
  // The year is padded to four digits, which the date text needs for years below 1000.
  EXPECT_EQ(app::planDateText(year_month_day{year(987), month(1), day(5)}), "0987-01-05");
}

TEST(PlanningDecision, ADeclineNeedsThreeCharactersOnceTrimmed) {
  struct Case {
    const char* reason;
    std::optional<std::string> sent;
  };
  // Characters are counted, not bytes: the two Arabic letters take four bytes in UTF-8 and are
  // still refused, while three are accepted. Trimming removes the newline as well as spaces, and
  // the trimmed text is what gets sent.
  for (const Case& c : std::vector<Case>{{"ab", std::nullopt},
                                         {"   ab   ", std::nullopt},
                                         {"أب", std::nullopt},
                                         {"abc", "abc"},
                                         {"  abc \n", "abc"},
                                         {"أبج", "أبج"}}) {
    SCOPED_TRACE(c.reason);
    // The check that can gate a button and the function that builds the decision have to agree on
    // every reason.
    EXPECT_EQ(app::mayDecline(c.reason), c.sent.has_value());
    const std::optional<app::PlanningDecision> decision = app::declinePlanning(c.reason);
    ASSERT_EQ(decision.has_value(), c.sent.has_value());
    // Refused reasons end here, since there is no decision to look into.
    if (!decision) continue;
    EXPECT_FALSE(decision->approve);
    EXPECT_EQ(decision->reason, c.sent);
    EXPECT_EQ(decision->confirmedDate, std::nullopt);
  }
}
