// The rules of the board's sheets: diversion targets, the kept volume and its bounds, the
// completeness of a diversion, and the quick delivery note's start volume, cap and trucks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/production/board_sheet_rules.h"

namespace {

// A day with one order for each rule. "own" is the order of the trip from tripIn(), and the last
// entry has no id. The others differ in mix, in being open or in status.
std::vector<app::BoardOrder> dayOrders() {
  return app::ProductionDay::fromJson(fw::Json::parse(R"({"orders": [
      {"id": "own", "isOpen": true, "mix": {"id": "m1"}},
      {"id": "same-mix", "isOpen": true, "mix": {"id": "m1"}},
      {"id": "no-mix", "isOpen": true},
      {"id": "other-mix", "isOpen": true, "mix": {"id": "m2"}},
      {"id": "closed", "isOpen": false},
      {"id": "pending", "isOpen": true, "status": "pending"},
      {"id": "submitted", "isOpen": true, "status": "submitted"},
      {"id": "confirmed", "isOpen": true, "status": "confirmed"},
      {"id": "in-progress", "isOpen": true, "status": "in_progress", "mix": {"id": "m2"}},
      {"isOpen": true}]})"))
      .orders;
}

// The status is put into the JSON as it stands, so it must be a plain word without quotes.
app::BoardTrip tripIn(const std::string& status) {
  return app::BoardTrip::fromJson(
      fw::Json::parse(R"({"id": "t", "orderId": "own", "mixId": "m1", "status": ")" + status + R"("})"));
}

}  // namespace

TEST(DivertRules, TargetsAndPartialPouringByTripStatus) {
  struct Case {
    const char* status;
    std::vector<std::string> targets;
    bool partial;
  };
  // The lists follow the order of the day. Closed orders, the trip's own, the one without an id
  // and those pending, submitted or confirmed are missing from both.
  const std::vector<std::string> anyMix = {"same-mix", "no-mix", "other-mix", "in-progress"};
  // From loading to arrival the concrete is fixed, so only orders of mix m1 or without a mix
  // remain. "in-progress" drops out because its mix is m2.
  const std::vector<std::string> ownMix = {"same-mix", "no-mix"};
  // Part of a load can be poured only in transit or after arrival. Once delivered, a trip may
  // again go to orders of another mix.
  const std::vector<Case> cases = {
      {"planned", anyMix, false},   {"loading", ownMix, false}, {"loaded", ownMix, false},
      {"in_transit", ownMix, true}, {"arrived", ownMix, true},  {"delivered", anyMix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::vector<std::string> ids;
    for (const app::BoardOrder& order : app::divertTargets(tripIn(c.status), dayOrders())) ids.push_back(order.id);
    EXPECT_EQ(ids, c.targets);
    EXPECT_EQ(app::offersPartialPour(tripIn(c.status)), c.partial);
  }
}

TEST(DivertRules, TheKeptVolumeStartsAtHalfTheRoundedLoadAndStaysInItsBounds) {
  EXPECT_EQ(app::startKeptVolume(7), 3.5);
  // 7.5 is rounded to 8 first and then halved to 4. In the same way 0.5 becomes 1 and gives 0.5,
  // while 0.4 becomes 0.
  EXPECT_EQ(app::startKeptVolume(7.5), 4);
  EXPECT_EQ(app::startKeptVolume(0.5), 0.5);
  EXPECT_EQ(app::startKeptVolume(0.4), 0);
  // The buttons stop short of both ends: 0.5 may not shrink to nothing, and 6.5 of 7 may not grow
  // to the whole load. divertComplete() refuses the same two ends.
  EXPECT_FALSE(app::keptMayDecrease(0.5));
  EXPECT_TRUE(app::keptMayDecrease(1));
  EXPECT_TRUE(app::keptMayIncrease(6, 7));
  EXPECT_FALSE(app::keptMayIncrease(6.5, 7));
}

TEST(DivertRules, CompleteOnlyWithTargetReasonOfThreeCharactersAndAKeptVolumeInside) {
  struct Case {
    const char* name;
    std::optional<std::string> target;
    std::string reason;
    bool partial;
    double kept, volume;
    bool complete;
  };
  // Without partial pouring the kept volume is ignored, hence the 0 in complete cases. With it,
  // the volume must lie strictly between 0 and the load, so 0.5 of 0.5 fails.
  const std::vector<Case> cases = {
      {"everything", "o", "Site not ready", false, 0, 7, true},
      {"no target", std::nullopt, "Site not ready", false, 0, 7, false},
      {"no reason", "o", "", false, 0, 7, false},
      {"two characters", "o", "ab", false, 0, 7, false},
      {"three characters", "o", "abc", false, 0, 7, true},
      {"three Arabic letters", "o", "سبب", false, 0, 7, true},
      {"partial inside", "o", "abc", true, 3.5, 7, true},
      {"partial at the whole load", "o", "abc", true, 0.5, 0.5, false},
      {"partial at zero", "o", "abc", true, 0, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::divertComplete(c.target, c.reason, c.partial, c.kept, c.volume), c.complete);
  }
  // Only "other" uses the typed text, trimmed. A listed reason gives its own wording in the
  // language and ignores the text, and with no reason chosen the text alone counts for nothing.
  EXPECT_EQ(app::divertReasonText("other", "  ab  ", "en"), "ab");
  EXPECT_EQ(app::divertReasonText("other", "   ", "en"), "");
  EXPECT_EQ(app::divertReasonText("divReasonRefused", "ignored", "fr"), "Client a refusé");
  EXPECT_EQ(app::divertReasonText("", "typed", "en"), "");
}

TEST(QuickBlRules, StartVolumeCapAndTrucks) {
  struct Case {
    double requested, delivered, start;
  };
  // The start is what is left to deliver, rounded up to a half and at most 10: 30 - 26.8 = 3.2
  // gives 3.5, and 9.9 gives 10. If nothing is left, or too much was delivered, it is 10 as well.
  for (const Case& c :
       std::vector<Case>{{30, 26.8, 3.5}, {30, 0, 10}, {6, 0, 6}, {10, 12, 10}, {10, 10, 10}, {9.9, 0, 10}}) {
    SCOPED_TRACE(testing::Message() << c.requested << "/" << c.delivered);
    app::BoardOrder order;
    order.requestedVolumeM3 = c.requested;
    order.deliveredM3 = c.delivered;
    EXPECT_EQ(app::quickBlStartVolume(order), c.start);
  }
  app::TruckOption noCapacity;
  app::TruckOption eight;
  eight.capacityM3 = 8;
  // Without a truck, or with one of unknown capacity, the cap is 12; otherwise the truck's own
  // capacity counts.
  EXPECT_EQ(app::quickBlCap(std::nullopt), 12);
  EXPECT_EQ(app::quickBlCap(noCapacity), 12);
  EXPECT_EQ(app::quickBlCap(eight), 8);

  const auto trucks = std::vector<app::TruckOption>{
      app::TruckOption::fromJson(fw::Json::parse(
          R"({"id": "a", "name": "Toupie 1", "capacityM3": 8, "availability": "busy", "driver": {"id": "d1", "name": "Ali"}})")),
      app::TruckOption::fromJson(fw::Json::parse(R"({"id": "b", "name": "Toupie 2", "availability": "unavailable"})")),
      app::TruckOption::fromJson(fw::Json::parse(R"({"id": "c", "name": "Toupie 3", "capacityM3": 7.5})"))};
  const auto offered = app::quickBlTrucks(trucks);
  // Only the unavailable truck is left out. A busy one is still offered, with its state at the end
  // of the label; the third shows that a missing driver or state leaves no gap.
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(app::quickBlTruckLabel(offered[0], "en"), "Toupie 1 \u2014 Ali \u2014 \u20668 m\u00B3\u2069 \u2014 busy");
  EXPECT_EQ(app::quickBlTruckLabel(offered[1], "en"), "Toupie 3 \u2014 \u20667.5 m\u00B3\u2069");
}
