// The quality records that the production day carries: a load's time limit as a table,
// the colour rule at its bounds, and the calibration list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/lab/calibration_warning.h"
#include "data/lab/time_limit_state.h"

TEST(TimeLimitState, ReadAsTheTableOfEdgeCases) {
  struct Case {
    const char* json;
    std::optional<app::TimeLimitState> expected;
  };
  using S = app::TimeLimitState;
  // What is no object gives no state at all. The limit is 90 unless given, and the remaining time
  // is limit less elapsed, 60 - 45 = 15 or 90 - 104 = -14, unless the reply has its own, as the 5
  // that stands against 60. The number 45.9 is cut to 45, but the text "45.9" is not read. The
  // text "true" is not true, and an empty reason is none.
  const std::vector<Case> cases = {
      {R"("45")", std::nullopt},
      {"[]", std::nullopt},
      {"null", std::nullopt},
      {R"({"elapsedMinutes": "45"})", S{45, 90, 45, false, std::nullopt}},
      {R"({"elapsedMinutes": 45.9, "limitMinutes": 60})", S{45, 60, 15, false, std::nullopt}},
      {R"({"elapsedMinutes": "45.9"})", S{std::nullopt, 90, std::nullopt, false, std::nullopt}},
      {R"({})", S{std::nullopt, 90, std::nullopt, false, std::nullopt}},
      {R"({"elapsedMinutes": 30, "remainingMinutes": 5})", S{30, 90, 5, false, std::nullopt}},
      {R"({"elapsedMinutes": 104, "exceeded": true, "overrideReason": "pump broke"})",
       S{104, 90, -14, true, "pump broke"}},
      {R"({"elapsedMinutes": 10, "exceeded": "true", "overrideReason": ""})", S{10, 90, 80, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::TimeLimitState::fromJson(fw::Json::parse(c.json)), c.expected);
  }
}

TEST(TimeLimitState, TheColourRuleTurnsAmberAtFourFifths) {
  struct Case {
    std::optional<std::int64_t> elapsed;
    std::int64_t limit;
    bool exceeded;
    std::uint32_t colour;
  };
  // Four fifths of 90 is 72, so 71 is still teal and 72 already amber. "exceeded" gives red even
  // at 10 minutes. A limit of 0 or an unknown elapsed time stays teal.
  for (const Case& c : std::vector<Case>{{71, 90, false, app::kTimeLimitTeal},
                                         {72, 90, false, app::kTimeLimitAmber},
                                         {10, 90, true, app::kTimeLimitRed},
                                         {50, 0, false, app::kTimeLimitTeal},
                                         {std::nullopt, 90, false, app::kTimeLimitTeal}}) {
    SCOPED_TRACE(testing::Message() << c.elapsed.value_or(-1) << "/" << c.limit);
    app::TimeLimitState state;
    state.elapsedMinutes = c.elapsed;
    state.limitMinutes = c.limit;
    state.exceeded = c.exceeded;
    EXPECT_EQ(app::timeLimitColor(state), c.colour);
  }
}

TEST(CalibrationWarning, OnlyTheObjectsOfAList) {
  EXPECT_TRUE(app::CalibrationWarning::listOf(fw::Json::parse(R"({"id": "s"})")).empty());
  const auto warnings =
      app::CalibrationWarning::listOf(fw::Json::parse(R"([{"id": 3, "nextCalibrationDue": 5}, null])"));
  // The null entry is skipped. The other is kept although its fields have the wrong types: the
  // number 3 becomes the text "3", a due date that is no text is dropped, and a missing state
  // reads as overdue.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].id, "3");
  EXPECT_EQ(warnings[0].state, "overdue");
  EXPECT_FALSE(warnings[0].nextCalibrationDue);
}
