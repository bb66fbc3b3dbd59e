/*
 * Runs tables of raw user text and dates through the fleet value helpers and compares the results
 * with the expected ones. The number table serves two tests, one in the current locale and one
 * under a French locale, so both must give the same readings. The day and ISO tests keep their own
 * tables.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/fleet_values.h"

namespace {

struct NumberCase {
  std::optional<std::string> text;
  std::optional<double> number;
};

// Either decimal mark is read, but text holding both, such as 1,234.5, gives no number, and
// neither does a blank between digits. Overflow counts as no number too: 1e999 is beyond the range
// of a double.
const std::vector<NumberCase> numberCases = {
    {std::nullopt, std::nullopt},
    {"  12,5  ", 12.5},
    {"12.5", 12.5},
    {"\u00a012,5\u2003", 12.5},  // no-break and em spaces are blanks too
    {"-3", -3.0},
    {"+4,25", 4.25},
    {",5", 0.5},
    {"5.", 5.0},
    {"1e3", 1000.0},
    {"2,5E-1", 0.25},
    {"0", 0.0},
    {"abc", std::nullopt},
    {"   ", std::nullopt},
    {"", std::nullopt},
    {"1,234.5", std::nullopt},
    {"12 5", std::nullopt},
    {"12t", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"1e", std::nullopt},
    {"NaN", std::nullopt},
    {"Infinity", std::nullopt},
    {"1e999", std::nullopt},
    {"0x1A", std::nullopt},
    {"\u0661\u0662", std::nullopt},  // Arabic-Indic digits are not typed into these fields
};

void expectNumbers() {
  for (const auto& c : numberCases) {
    SCOPED_TRACE(c.text.value_or("<none>"));
    EXPECT_EQ(app::fleetNumber(c.text), c.number);
  }
}

TEST(FleetNumber, ReadsWhatUsersType) { expectNumbers(); }

// A French desktop writes "12,5" for twelve and a half; neither reading may depend on it.
TEST(FleetNumber, IgnoresTheProcessLocale) {
  // Copied into a string, because the buffer that setlocale returns may be overwritten by the next
  // call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so there is no locale to restore before skipping.
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "no French locale on this machine";
  expectNumbers();
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(FleetDay, TakesTheDatePart) {
  // Text shorter than ten characters comes back whole: 2024-5-1 keeps its eight, and three blanks
  // are neither trimmed nor turned into the dash.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "—"},
      {"", "—"},
      {"2024-05-01T10:00:00Z", "2024-05-01"},
      {"2024-05-01", "2024-05-01"},
      {"2024-5-1", "2024-5-1"},
      {"2024-05-01 23:59", "2024-05-01"},
      {"ééééééééééé", "éééééééééé"},  // ten characters, not ten bytes
      {"   ", "   "},
  };
  for (const auto& [text, day] : cases) {
    SCOPED_TRACE(text.value_or("<none>"));
    EXPECT_EQ(app::fleetDay(text), day);
  }
}

TEST(FleetDayToIso, GivesMidnightUtcOfTheDate) {
  const std::vector<std::pair<Glib::Date, std::string>> cases = {
      {Glib::Date(1, Glib::Date::MAY, 2024), "2024-05-01T00:00:00.000Z"},
      {Glib::Date(31, Glib::Date::DECEMBER, 1999), "1999-12-31T00:00:00.000Z"},
      {Glib::Date(29, Glib::Date::FEBRUARY, 2028), "2028-02-29T00:00:00.000Z"},
      {Glib::Date(9, Glib::Date::JANUARY, 987), "0987-01-09T00:00:00.000Z"},
  };
  for (const auto& [date, iso] : cases) EXPECT_EQ(app::fleetDayToIso(date), iso);
  // A default-built Glib::Date is not a valid date, so there is no day to convert.
  EXPECT_THROW(app::fleetDayToIso(Glib::Date()), std::invalid_argument);
}

}  // namespace
