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
    const char* language;
    std::string text;
  };
  // The units in the language; in Arabic after their numbers, in one isolate.
  const std::string kFsi = "\u2068";
  for (const Minutes& c : std::vector<Minutes>{{0, "en", "0 min"},
                                               {45, "fr", "45 min"},
                                               {60, "en", "1 h"},
                                               {75, "fr", "1 h 15 min"},
                                               {125, "en", "2 h 05 min"},
                                               {75, "ar", kFsi + "1 سا 15 د" + kPdi},
                                               {std::nullopt, "ar", "\u2014"}}) {
    SCOPED_TRACE(c.value.value_or(-1));
    EXPECT_EQ(app::durationText(c.value, c.language), c.text) << c.language;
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
  // "clientEtaArrivesIn" holds {min} once, "divKeptLine" {kept} and {rest}, "divTitle" none.
  EXPECT_EQ(app::filledText("clientEtaArrivesIn", "en", {{"min", "12 min"}}), "Arrives in 12 min");
  EXPECT_EQ(app::filledText("divTitle", "en", {{"n", "3"}}), "Send this truck to another order");
  EXPECT_EQ(app::filledText("divKeptLine", "fr", {{"kept", "3,5 m³"}, {"rest", "{kept}"}}),
            "3,5 m³ restent ici · {kept} repartent");
  // A key without a text is its own text, so a made-up key shows the placeholder twice.
  EXPECT_EQ(app::filledText("{v} and again {v}", "en", {{"v", "7"}}), "7 and again 7");
}
