// A trip's batch record: its reading (bare or wrapped, units, outcomes), the weight line's
// body, and the deviation of an actual weight with its colour and text.
#include <gtest/gtest.h>

#include "data/lab/batch_record.h"
#include "data/lab/qc_text.h"
#include "support/locale_guard.h"

namespace {

using fw::Json;

// The deviation is (actual - theoretical) / theoretical in percent. Its size picks the colour:
// green up to and including 2, amber up to and including 5, red beyond.
TEST(BatchDeviation, TheToleranceTable) {
  // French writes a decimal comma, yet the expected texts keep a point, so the formatting must not
  // follow the locale.
  testsupport::LocaleGuard locale("fr_FR.UTF-8");
  struct Case {
    double theoretical;
    std::optional<double> actual;
    const char* text;  // none: no deviation
    std::uint32_t colour;
  };
  // The colour is taken from the unrounded value: 357.1 against 350 is 2.03 %, written "+2.0 %"
  // like 357 but already amber. A theoretical weight of 0 cannot be divided by and gives no
  // deviation, as does a missing actual weight.
  const Case cases[] = {
      {350, 357, "+2.0 %", app::kLabGreen},    // exactly 2 %
      {350, 357.1, "+2.0 %", app::kLabAmber},  // just above 2 %
      {350, 332.5, "-5.0 %", app::kLabAmber},  // exactly 5 %
      {350, 332, "-5.1 %", app::kLabRed},
      {350, 367.5, "+5.0 %", app::kLabAmber},
      {350, 350, "+0.0 %", app::kLabGreen},
      {1000, 999.6, "+0.0 %", app::kLabGreen},  // -0.04 % is written without a minus
      {1000, 999.4, "-0.1 %", app::kLabGreen},
      {0, 12, nullptr, 0},
      {350, std::nullopt, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.theoretical) + " " + std::to_string(c.actual.value_or(-1)));
    const std::optional<double> deviation = app::batchDeviationPct(c.theoretical, c.actual);
    // A mismatch ends the test here, so the lines below never compare against a null text.
    ASSERT_EQ(deviation.has_value(), c.text != nullptr);
    if (!deviation) continue;
    EXPECT_EQ(app::batchDeviationText(*deviation), c.text);
    EXPECT_EQ(app::batchDeviationColour(*deviation), c.colour);
  }
}

// Gaps in the answer must be filled with defaults, not refused: a missing unit becomes kg, a
// missing quantity 0 and a missing sample location "plant".
TEST(BatchRecord, ReadingAndTheWeightLine) {
  const Json bare = Json::parse(R"({"tripId": "t1", "tripNumber": 4, "status": "loaded", "volumeM3": 8,
    "recipe": {"reconstructed": "true", "code": "B30", "components": [{"label": "Cement", "quantityPerM3": 350}]},
    "theoreticalWeights": [{"label": "Cement", "quantity": 2800}, {"label": "Water", "unit": "l"}],
    "actualWeights": [{"label": "Cement", "actualQuantity": 2812.5}],
    "release": {"held": true, "reason": "Slump"}, "outcome": "", "samples": [{"id": "s", "number": "ECH-1"}]})");
  // The server may send the record bare or under "batchRecord"; both forms must read the same.
  for (const Json& answer : {bare, Json{{"batchRecord", bare}}}) {
    const app::BatchRecord record = app::BatchRecord::fromJson(answer);
    EXPECT_EQ(record.tripId, "t1");
    EXPECT_TRUE(record.canRecordWeights());
    EXPECT_FALSE(record.recipe.reconstructed);  // only the JSON value true
    ASSERT_EQ(record.theoreticalWeights.size(), 2u);
    EXPECT_EQ(record.theoreticalWeights[0].unit, "kg");
    EXPECT_EQ(record.theoreticalWeights[1].quantity, 0);
    EXPECT_EQ(record.actualWeights.at(0).actualQuantity, 2812.5);
    EXPECT_TRUE(record.release.held);
    EXPECT_FALSE(record.outcome);  // an outcome that is an empty text
    EXPECT_EQ(record.samples.at(0).location, "plant");
  }
  // An outcome of the wrong JSON type is dropped like an empty one, without an exception.
  EXPECT_FALSE(app::BatchRecord::fromJson(Json::parse(R"({"outcome": 3})")).outcome);
  // Without a status the trip does not count as batched, so weights cannot be recorded.
  EXPECT_FALSE(app::BatchRecord::fromJson(Json::object()).canRecordWeights());

  struct Line {
    const char* unit;
    std::optional<std::string> material;
    const char* json;
  };
  // A unit is sent when it is exactly "kg" or "l"; "L" and "t" are left out of the body. A missing
  // material is left out too, not sent as null. The dumped text is compared, so the order of the
  // keys counts.
  const Line lines[] = {
      {"kg", std::string("m1"), R"({"label":"Cement","actualQuantity":12.5,"unit":"kg","materialId":"m1"})"},
      {"l", std::nullopt, R"({"label":"Cement","actualQuantity":12.5,"unit":"l"})"},
      {"L", std::nullopt, R"({"label":"Cement","actualQuantity":12.5})"},
      {"t", std::nullopt, R"({"label":"Cement","actualQuantity":12.5})"},
  };
  for (const Line& line : lines)
    EXPECT_EQ((app::BatchWeightLine{"Cement", 12.5, line.unit, line.material}.toJson().dump()), line.json) << line.unit;
}

}  // namespace
