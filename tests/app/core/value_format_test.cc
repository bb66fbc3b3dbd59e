/*
 * Formats one sample of each kind of value in English, French and Arabic and compares the exact
 * strings, invisible characters included. cases() builds the table, and the parameterised test
 * runs it under several process locales, so a formatter that leaned on the C library's locale
 * would give itself away. The fixture sets the locale and time zone before each run and puts the
 * locale back afterwards. Plural forms have a table of their own, apart from the locale runs.
 */
#include <glibmm/datetime.h>
#include <glibmm/timezone.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/i18n/identity_format.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/time/date_format.h"

// The one formatter of each kind of value, in every language, under process locales that
// must change nothing.
namespace app {
namespace value_format_test {

// In the Arabic column, results of digits and signs alone stand between L and P, and those
// carrying a unit or currency between F and P. Text that could not be read as a date comes back
// bare.
const std::string L = "\u2066";  // left-to-right isolate
const std::string F = "\u2068";  // first-strong isolate
const std::string P = "\u2069";  // pop directional isolate
// Amounts group their thousands with this space; plain numbers do not, so 1250 stays "1250" while
// 53550 dinars become "53", N, "550 DA".
const std::string N = "\u202F";  // narrow no-break space

// The value is bound inside format, which leaves the language as its one argument; kind merely
// labels a failure.
struct Case {
  std::string kind;
  std::function<std::string(std::string_view)> format;
  std::string en, fr, ar;
};

Glib::DateTime utc(int y, int mo, int d, int h, int mi) {
  return Glib::DateTime::create(Glib::TimeZone::create_utc(), y, mo, d, h, mi, 0);
}

std::vector<Case> cases() {
  // The date cases capture this local by copy, because their lambdas are called after cases() has
  // returned.
  const auto evening = utc(2025, 3, 1, 23, 30);  // 00:30 the next day in Algiers
  // 3.25 and 31.25 are exact in binary and so are true ties: rounding half to even would give 3.2
  // and 31.2, where 3.3 and 31.3 are expected. A distance of 0.9996 km is 999.6 m, which rounds to
  // 1000 and must read "1 km", not "1000 m". Rounding -0.04 to one decimal gives a zero that must
  // lose its sign.
  return {
      {"number", [](auto lang) { return formatNumber(1250, lang); }, "1250", "1250", L + "1250" + P},
      {"negative number", [](auto lang) { return formatNumber(-3, lang); }, "-3", "-3", L + "-3" + P},
      {"decimal", [](auto lang) { return formatDecimal(46.5, 1, lang); }, "46.5", "46,5", L + "46.5" + P},
      {"decimal rounded half away", [](auto lang) { return formatDecimal(3.25, 1, lang); }, "3.3", "3,3",
       L + "3.3" + P},
      {"whole decimal", [](auto lang) { return formatDecimal(3.0, 2, lang); }, "3", "3", L + "3" + P},
      {"no minus zero", [](auto lang) { return formatDecimal(-0.04, 1, lang); }, "0", "0", L + "0" + P},
      {"fixed decimals", [](auto lang) { return formatFixedDecimal(4.0, 1, lang); }, "4.0", "4,0", L + "4.0" + P},
      {"fixed decimals rounded half away", [](auto lang) { return formatFixedDecimal(3.25, 1, lang); }, "3.3", "3,3",
       L + "3.3" + P},
      {"amount", [](auto lang) { return formatAmount(1234.5, lang); }, "1" + N + "234,50 DA", "1" + N + "234,50 DA",
       F + "1" + N + "234,50 دج" + P},
      {"amount in dinars by code", [](auto lang) { return formatAmount(53550, lang, "DZD"); }, "53" + N + "550 DA",
       "53" + N + "550 DA", F + "53" + N + "550 دج" + P},
      {"amount in another currency", [](auto lang) { return formatAmount(-1500, lang, " EUR "); }, "-1" + N + "500 EUR",
       "-1" + N + "500 EUR", F + "-1" + N + "500 EUR" + P},
      {"quantity", [](auto lang) { return formatQuantity(7.5, "m3", lang); }, "7.5 m³", "7,5 m³", F + "7.5 م³" + P},
      {"pieces", [](auto lang) { return formatQuantity(12, "pcs", lang); }, "12 pcs", "12 pces", F + "12 قطعة" + P},
      {"unknown unit", [](auto lang) { return formatQuantity(2, " sacs ", lang); }, "2 sacs", "2 sacs",
       F + "2 sacs" + P},
      {"distance", [](auto lang) { return formatDistance(12.46, lang); }, "12.5 km", "12,5 km", F + "12.5 كم" + P},
      {"short distance", [](auto lang) { return formatDistance(0.85, lang); }, "850 m", "850 m", F + "850 م" + P},
      {"distance rounded up to a kilometre", [](auto lang) { return formatDistance(0.9996, lang); }, "1 km", "1 km",
       F + "1 كم" + P},
      {"speed", [](auto lang) { return formatSpeed(43.4, lang); }, "43 km/h", "43 km/h", F + "43 كم/سا" + P},
      {"duration", [](auto lang) { return formatDuration(65, lang); }, "1 h 05 min", "1 h 05 min", F + "1 سا 05 د" + P},
      {"strength", [](auto lang) { return formatQuantity(31.25, "MPa", lang, 1); }, "31.3 MPa", "31,3 MPa",
       F + "31.3 ميغاباسكال" + P},
      {"seconds", [](auto lang) { return formatQuantity(42, "s", lang); }, "42 s", "42 s", F + "42 ث" + P},
      {"short duration", [](auto lang) { return formatDuration(45, lang); }, "45 min", "45 min", F + "45 د" + P},
      {"day", [](auto lang) { return formatCalendarDay(2025, 3, 5, lang); }, "05/03/2025", "05/03/2025",
       L + "05/03/2025" + P},
      {"organisation date", [=](auto lang) { return formatOrgDate(evening, "Africa/Algiers", lang); }, "02/03/2025",
       "02/03/2025", L + "02/03/2025" + P},
      {"organisation time", [=](auto lang) { return formatOrgTime(evening, "Africa/Algiers", lang); }, "00:30", "00:30",
       L + "00:30" + P},
      {"organisation date-time", [=](auto lang) { return formatOrgDateTime(evening, "Africa/Algiers", lang); },
       "2025-03-02 00:30", "2025-03-02 00:30", L + "2025-03-02 00:30" + P},
      {"organisation day and time", [=](auto lang) { return formatOrgDayTime(evening, "Africa/Algiers", lang); },
       "02/03/2025 00:30", "02/03/2025 00:30", L + "02/03/2025 00:30" + P},
      {"day of an instant", [](auto lang) { return formatIsoDay("2025-03-01T23:30:00Z", "Africa/Algiers", lang); },
       "02/03/2025", "02/03/2025", L + "02/03/2025" + P},
      {"bare day", [](auto lang) { return formatIsoDay("1985-03-12", "Africa/Algiers", lang); }, "12/03/1985",
       "12/03/1985", L + "12/03/1985" + P},
      {"day and time of an instant",
       [](auto lang) { return formatIsoDayTime("2027-01-03T22:50:00Z", "Africa/Algiers", lang); }, "03/01/2027 23:50",
       "03/01/2027 23:50", L + "03/01/2027 23:50" + P},
      {"day and time of a bare day", [](auto lang) { return formatIsoDayTime("2027-01-03", "Africa/Algiers", lang); },
       "03/01/2027", "03/01/2027", L + "03/01/2027" + P},
      {"no date", [](auto lang) { return formatIsoDay("soon", "Africa/Algiers", lang); }, "soon", "soon", "soon"},
      {"phone", [](auto lang) { return formatPhone("+21321441428", lang); }, "+213 21 44 14 28", "+213 21 44 14 28",
       L + "+213 21 44 14 28" + P},
      {"mobile phone", [](auto lang) { return formatPhone("+213 555123456", lang); }, "+213 5 55 12 34 56",
       "+213 5 55 12 34 56", L + "+213 5 55 12 34 56" + P},
      {"other phone", [](auto lang) { return formatPhone(" +33 1 23 ", lang); }, "+33 1 23", "+33 1 23",
       L + "+33 1 23" + P},
      {"plate", [](auto lang) { return formatPlate("10000-10-16", lang); }, "10000-10-16", "10000-10-16",
       L + "10000-10-16" + P},
      {"plate in Arabic digits", [](auto lang) { return formatPlate("١٢٣-١٦", lang); }, "123-16", "123-16",
       L + "123-16" + P},
  };
}

class ValueFormatUnderLocale : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The returned pointer may be overwritten by the next setlocale call, so the name is copied
    // into a string before the locale changes.
    saved_ = std::setlocale(LC_ALL, nullptr);
    // With the process in UTC, a formatter that ignored the zone it is given would print
    // 01/03/2025 23:30 for the evening sample instead of 02/03/2025 00:30.
    setenv("TZ", "UTC", 1);
    tzset();
    // A desktop without the locale keeps "C"; the cases must read alike either way.
    std::setlocale(LC_ALL, GetParam());
  }
  // Without this the parameter's locale would leak into whatever test runs next in the same
  // process.
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_P(ValueFormatUnderLocale, EveryKindInEveryLanguage) {
  for (const Case& c : cases()) {
    EXPECT_EQ(c.format("en"), c.en) << c.kind << " (en)";
    EXPECT_EQ(c.format("fr"), c.fr) << c.kind << " (fr)";
    EXPECT_EQ(c.format("ar"), c.ar) << c.kind << " (ar)";
  }
}

// French is the telling one: under its locale, printf writes 46,5 where the English column demands
// 46.5.
INSTANTIATE_TEST_SUITE_P(Locales, ValueFormatUnderLocale, testing::Values("C", "fr_FR.UTF-8", "ar_DZ.UTF-8"));

TEST(PluralText, TheFormFollowsTheCountInEachLanguage) {
  struct Row {
    std::int64_t n;
    std::string language, text;
  };
  // French counts 0 as singular, English as plural. The Arabic rows cover one, the dual, the few
  // (5) and the many (11), whose word is the same as for one. Just the number is isolated there;
  // the noun follows outside.
  const std::vector<Row> rows = {
      {1, "en", "1 order"},
      {2, "en", "2 orders"},
      {0, "en", "0 orders"},
      {1, "fr", "1 commande"},
      {0, "fr", "0 commande"},
      {5, "fr", "5 commandes"},
      {1, "ar", L + "1" + P + " طلبية"},
      {2, "ar", L + "2" + P + " طلبيتان"},
      {5, "ar", L + "5" + P + " طلبيات"},
      {11, "ar", L + "11" + P + " طلبية"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(pluralText("orderCount", row.n, row.language), row.text) << row.n << row.language;
}

}  // namespace value_format_test
}  // namespace app
