// The production formatters as tables, run again under a French locale: no digit or
// decimal point may follow the process locale.
#include <gtest/gtest.h>

#include "base/time/iso_date_time.h"
#include "data/production/production_format.h"
#include "support/locale_guard.h"

namespace {

const std::string kLri = "\u2066";
const std::string kPdi = "\u2069";

void checkFormatters() {
  struct Minutes {
    std::optional<std::int64_t> value;
    std::string text;
  };
  for (const Minutes& c : std::vector<Minutes>{{0, kLri + "0 min" + kPdi},
                                               {45, kLri + "45 min" + kPdi},
                                               {59, kLri + "59 min" + kPdi},
                                               {60, kLri + "1h00" + kPdi},
                                               {75, kLri + "1h15" + kPdi},
                                               {125, kLri + "2h05" + kPdi},
                                               {std::nullopt, "\u2014"}}) {
    SCOPED_TRACE(c.value.value_or(-1));
    EXPECT_EQ(app::durationText(c.value), c.text);
  }
  struct Number {
    double value;
    const char* text;
  };
  for (const Number& c : std::vector<Number>{
           {12, "12"}, {7.5, "7.5"}, {7.04, "7.0"}, {3.96, "4.0"}, {0, "0"}, {0.25, "0.3"}, {0.05, "0.1"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(app::shortDecimal(c.value), c.text);
  }
  for (const auto& [value, text] :
       std::vector<std::pair<std::int64_t, std::string>>{{5, "05"}, {0, "00"}, {12, "12"}, {123, "123"}})
    EXPECT_EQ(app::padTwo(value), text);
  EXPECT_EQ(app::planDayKey(Glib::DateTime::create_utc(2025, 3, 7, 23, 59, 0)), "2025-03-07");
  const Glib::DateTime instant = *app::parseIsoDateTime("2025-03-04T06:05:00Z");
  EXPECT_EQ(app::clockText(instant, "Africa/Algiers"), "07:05");
  EXPECT_EQ(app::clockText(instant, "Mars/Olympus"), "06:05") << "an unknown zone shows UTC";
  EXPECT_EQ(app::isolateLeftToRight("12 m³"), kLri + "12 m³" + kPdi);
}

}  // namespace

TEST(ProductionFormat, TheFormattersAsTables) { checkFormatters(); }

TEST(ProductionFormat, TheFormattersUnderAFrenchLocale) {
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  checkFormatters();
}

TEST(ProductionFormat, FillReplacesEveryPlaceholderInOrder) {
  // "qcLoadsOverLimit" holds {n} once, "divKeptLine" {kept} and {rest}, "divTitle" none.
  EXPECT_EQ(app::filledText("qcLoadsOverLimit", "en", {{"n", "3"}}), "3 load(s) past the discharge time limit");
  EXPECT_EQ(app::filledText("divTitle", "en", {{"n", "3"}}), "Send this truck to another order");
  EXPECT_EQ(app::filledText("divKeptLine", "fr", {{"kept", "3.5"}, {"rest", "{kept}"}}),
            "3.5 m³ restent ici · {kept} m³ repartent");
  // A key without a text is its own text, so a made-up key shows the placeholder twice.
  EXPECT_EQ(app::filledText("{v} and again {v}", "en", {{"v", "7"}}), "7 and again 7");
}
