/*
 * Pins down how loosely typed JSON members become texts, numbers and lists of rows, and how
 * numbers are written back as text. Each test walks a table of inputs and runs the readers that
 * differ on them side by side, so a row shows where one reader accepts what another refuses. The
 * number tables run once under the plain C locale and once under a French one, with a guard that
 * switches the process-wide setting and puts it back. Input of the wrong kind gives an empty
 * result throughout, not an exception.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/wire/decimal_text.h"
#include "data/wire/list_reply.h"
#include "data/wire/wire_values.h"

using fw::Json;

namespace {


// Numbers must not follow the desktop's locale: run every case under a French one too.
class LocaleGuard {
 public:
  // The current locale's name is copied into a string before the switch, because the next
  // setlocale call may overwrite the buffer behind the returned pointer. A name the system does
  // not know changes nothing: setlocale then returns null and the earlier locale stays in force.
  explicit LocaleGuard(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, name); }
  // The locale belongs to the whole process, so it is restored at the end of the scope; otherwise
  // later tests would run under the last one set.
  ~LocaleGuard() { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

}  // namespace

// The three readers part ways on blanks and on kind. For "  A1 " the first and third keep the
// spaces and the second trims them; for a text of blanks the second gives nothing. Numbers and
// booleans become text in the first two, while the third takes real strings alone. 2019.0 keeps
// its ".0", so a real stays recognisable.
TEST(WireValues, TextRulesTable) {
  struct Case {
    const char* object;
    std::string text;
    std::optional<std::string> nullable;
    std::optional<std::string> stringOrNone;
  };
  const std::vector<Case> cases = {
      {R"({})", "", std::nullopt, std::nullopt},
      {R"({"v": null})", "", std::nullopt, std::nullopt},
      {R"({"v": "  A1 "})", "  A1 ", "A1", "  A1 "},
      {R"({"v": "   "})", "   ", std::nullopt, "   "},
      {R"({"v": 42})", "42", "42", std::nullopt},
      {R"({"v": 2019.0})", "2019.0", "2019.0", std::nullopt},
      {R"({"v": -0.5})", "-0.5", "-0.5", std::nullopt},
      {R"({"v": true})", "true", "true", std::nullopt},
      {R"({"v": false})", "false", "false", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const Json object = Json::parse(c.object);
    EXPECT_EQ(app::wire::text(object, "v"), c.text);
    EXPECT_EQ(app::wire::nullableText(object, "v"), c.nullable);
    EXPECT_EQ(app::wire::stringOrNone(object, "v"), c.stringOrNone);
  }
  EXPECT_EQ(app::wire::text(Json::array({1}), "v"), "");  // not an object: no members
}

TEST(WireValues, NumberRulesTableInEveryLocale) {
  struct Case {
    const char* object;
    // Takes JSON numbers and texts that are a number from end to end, apart from outer blanks:
    // "1e3" and ".5" pass, "12abc" and "0x10" do not.
    std::optional<double> real;
    std::optional<std::int64_t> integer;    // integers only, texts of integers
    std::optional<std::int64_t> truncated;  // reals truncated toward zero
    std::optional<std::int64_t> rounded;    // reals rounded, halves away from zero
  };
  // Two edges are easy to lose. 0.49999999999999994 must round to 0, but adding 0.5 and taking the
  // floor gives 1, because the sum itself rounds up to 1.0. Values beyond the 64-bit range, such
  // as 1e300, still read as reals but give no integer, instead of overflowing in the conversion.
  const std::vector<Case> cases = {
      {R"({})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": null})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2019})", 2019.0, 2019, 2019, 2019},
      {R"({"v": "2019"})", 2019.0, 2019, 2019, 2019},
      {R"({"v": " -12 "})", -12.0, -12, -12, -12},
      {R"({"v": "+7"})", 7.0, 7, 7, 7},
      {R"({"v": "+-7"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2019.0})", 2019.0, std::nullopt, 2019, 2019},
      {R"({"v": "2019.0"})", 2019.0, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2.9})", 2.9, std::nullopt, 2, 3},
      {R"({"v": -2.9})", -2.9, std::nullopt, -2, -3},
      {R"({"v": 2.5})", 2.5, std::nullopt, 2, 3},
      {R"({"v": -2.5})", -2.5, std::nullopt, -2, -3},
      {R"({"v": 3.5})", 3.5, std::nullopt, 3, 4},
      {R"({"v": 0.49999999999999994})", 0.49999999999999994, std::nullopt, 0, 0},
      {R"({"v": "9.5"})", 9.5, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "9,5"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "1e3"})", 1000.0, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": ".5"})", 0.5, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": ""})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "abc"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "12abc"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "0x10"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": true})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": [1]})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "99999999999999999999"})", 1e20, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 1e300})", 1e300, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 18446744073709551615})", 18446744073709551615.0, std::nullopt, std::nullopt, std::nullopt},
  };
  // French writes a decimal comma, so parsing that followed the locale would refuse "9.5" and
  // might accept "9,5"; both rounds expect the same results.
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.object);
      const Json object = Json::parse(c.object);
      // The last two readers take the member itself rather than the object and a name. In the {}
      // row there is no member, and they must answer with nothing.
      const Json* value = app::wire::member(object, "v");
      EXPECT_EQ(app::wire::nullableDouble(object, "v"), c.real);
      EXPECT_EQ(app::wire::nullableInt(object, "v"), c.integer);
      EXPECT_EQ(app::wire::truncatedIntegerOf(value), c.truncated);
      EXPECT_EQ(app::wire::roundedIntegerOf(value), c.rounded);
    }
  }
}

TEST(WireValues, FirstMemberSkipsNullButNotOtherKinds) {
  const Json object = Json::parse(R"({"a": null, "b": "", "c": 3})");
  EXPECT_EQ(app::wire::firstText(object, {"a", "b", "c"}), "");  // an empty text is present
  EXPECT_EQ(app::wire::firstText(object, {"a", "c"}), "3");
  // A null member and an absent one are treated alike, so the search runs out and gives a null
  // pointer.
  EXPECT_EQ(app::wire::firstMember(object, {"a", "x"}), nullptr);
}

TEST(WireValues, ListRepliesTable) {
  struct Case {
    const char* reply;
    // Says whether a list at the top level counts as the rows; when refused, it gives no rows even
    // if its entries are fine.
    app::wire::BareList bare;
    std::vector<std::string> ids;
  };
  using app::wire::BareList;
  // The names are tried in the order rows, data, items. Null passes the search on to the next
  // name, but an empty list is an answer and ends it. Entries that are no objects are left out, so
  // the first case keeps 1 and "b" of its four.
  const std::vector<Case> cases = {
      {R"([{"id": 1}, 2, "x", {"id": "b"}])", BareList::accepted, {"1", "b"}},
      {R"([{"id": 1}])", BareList::refused, {}},
      {R"({"rows": [{"id": 1}]})", BareList::accepted, {"1"}},
      {R"({"rows": null, "data": [{"id": 2}]})", BareList::accepted, {"2"}},
      {R"({"data": [{"id": 2}], "items": [{"id": 3}]})", BareList::accepted, {"2"}},
      {R"({"items": [{"id": 3}]})", BareList::accepted, {"3"}},
      {R"({"rows": {"id": 1}, "data": [{"id": 2}]})", BareList::accepted, {}},  // a wrong kind ends the search
      {R"({"rows": [], "data": [{"id": 2}]})", BareList::accepted, {}},
      {R"({})", BareList::accepted, {}},
      {R"("rows")", BareList::accepted, {}},
      {R"(null)", BareList::accepted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> ids;
    for (const auto& row : app::wire::listObjects(Json::parse(c.reply), {"rows", "data", "items"}, c.bare))
      ids.push_back(app::wire::text(row, "id"));
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(DecimalText, FixedDecimalsRoundHalvesAwayFromZeroOnTheExactValue) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Only an exact half is rounded away from zero: 0.25 and 1.125 are exact in binary and give 0.3
  // and 1.13, where printf's usual half-to-even would give 0.2 and 1.12. 1.005 is stored slightly
  // below its half and gives 1.00. A negative value that rounds to zero keeps its sign, as in
  // "-0.0".
  const std::vector<Case> cases = {
      {12.345, 1, "12.3"}, {12.35, 1, "12.3"},  // 12.35 is 12.3499999... in binary
      {0.25, 1, "0.3"},    {-0.25, 1, "-0.3"},  {0.75, 1, "0.8"},  {2.0, 1, "2.0"},
      {9.96, 1, "10.0"},   {99.95, 1, "100.0"}, {0.05, 1, "0.1"},  {7.25, 1, "7.3"},
      {-0.04, 1, "-0.0"},  {0.0, 1, "0.0"},     {1234567.0, 1, "1234567.0"},
      {2.5, 0, "3"},       {-2.5, 0, "-3"},     {1.005, 2, "1.00"}, {1.125, 2, "1.13"},
  };
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + std::to_string(c.value));
      EXPECT_EQ(app::wire::fixedDecimals(c.value, c.decimals), c.text);
    }
    // Here the number of decimals follows from the value: no digits beyond those needed, but at
    // least one decimal, so 3.0 does not turn into "3".
    EXPECT_EQ(app::wire::shortestReal(36.7539), "36.7539");
    EXPECT_EQ(app::wire::shortestReal(3.0), "3.0");
    EXPECT_EQ(app::wire::shortestReal(-3.0422), "-3.0422");
  }
  EXPECT_EQ(app::wire::fixedDecimals(std::nan(""), 1), "NaN");
}
