// The supply module's numbers: quantities and dinars written with exact bytes, ties away
// from zero and no "-0", typed quantities read, the request bodies compared as text, all
// the same under a French locale.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/supply/supply_drafts.h"
#include "data/supply/supply_numbers.h"
#include "support/locale_guard.h"

namespace {

using app::supply::formatDzd;
using app::supply::formatQty;
using app::supply::parseQuantity;

// The thousands separator of formatDzd, kept apart so the expected texts show where it stands.
const std::string nnbsp = "\u202F";

// Holds the expectations for both number tests, so the texts under the French locale are compared
// with the same bytes as those under the default one.
void checkNumbers() {
  // Quantities keep at most three decimals, lose trailing zeros and have no thousands separator.
  // 0.0625 is exact in binary and so a true tie: away from zero gives 0.063, where rounding to
  // even would give 0.062. The sign is settled after rounding, so -0.0001 becomes 0 and not -0.
  const std::vector<std::pair<double, std::string>> quantities{
      {12, "12"},
      {2.5, "2.5"},
      {0.125, "0.125"},
      {1.0 / 3, "0.333"},
      {1.0004, "1"},
      {0, "0"},
      {-2.5, "-2.5"},
      {1e-4, "0"},
      {0.0625, "0.063"},
      {-0.0001, "0"},
      {-0.0, "0"},
      {-3, "-3"},
      {123456789, "123456789"},
  };
  for (const auto& [value, text] : quantities) EXPECT_EQ(formatQty(value), text) << value;
  // Amounts are rounded to two decimals before anything else is decided: 999.999 becomes 1000.00,
  // which then gains a separator and drops its empty decimals. Decimals are shown in full or not
  // at all, hence 0,50 and not 0,5.
  const std::vector<std::pair<double, std::string>> amounts{
      {0, "0 DA"},
      {1234.5, "1" + nnbsp + "234,50 DA"},
      {-1500, "-1" + nnbsp + "500 DA"},
      {999.999, "1" + nnbsp + "000 DA"},
      {1000000, "1" + nnbsp + "000" + nnbsp + "000 DA"},
      {0.5, "0,50 DA"},
      {0.125, "0,13 DA"},
      {-0.001, "0 DA"},
      {-0.005, "-0,01 DA"},
      {150000, "150" + nnbsp + "000 DA"},
  };
  for (const auto& [value, text] : amounts) EXPECT_EQ(formatDzd(value), text) << value;
  // A plain space may group digits and a comma marks the decimals, so "1 234,5" is 1234.5; a comma
  // and a point together are refused. The escapes are Arabic-Indic and Persian digits, which read
  // as 3,5 and 12. A no-break space between digits is refused, as are NaN and Infinity, which some
  // number parsers accept.
  const std::vector<std::pair<std::string, std::optional<double>>> typed{
      {"1 234,5", 1234.5},          {"1,234.5", std::nullopt},
      {"\u0663,\u0665", 3.5},       {"\u06F1\u06F2", 12},
      {"", std::nullopt},           {"   ", std::nullopt},
      {"1\u00A0234", std::nullopt}, {"NaN", std::nullopt},
      {"Infinity", std::nullopt},   {" 7 ", 7},
      {"abc", std::nullopt},
  };
  for (const auto& [text, value] : typed) EXPECT_EQ(parseQuantity(text), value) << text;
}

}  // namespace

TEST(SupplyNumbers, ExactTextsAndReadings) { checkNumbers(); }

TEST(SupplyNumbers, TheSameUnderAFrenchLocale) {
  // The guard is a named local so that it lasts through the call below. French writes decimals
  // with a comma, so formatting or parsing that followed the locale would turn 2.5 into "2,5" or
  // stop reading at the point.
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  checkNumbers();
}

TEST(SupplyPayloads, RequestBodyAsText) {
  using app::supply::RequestDraftLine;
  // The department sets the line's starting values: plant gives the item type material and the
  // unit t, workshop the item type part.
  RequestDraftLine full = RequestDraftLine::forDepartment("plant");
  full.description = " Ciment ";
  full.quantity = 2;
  // A blank unit is sent as pcs, not as the department's own t.
  full.unit = " ";
  full.plantMaterialId = "s1";
  full.estimatedUnitPrice = 12.5;
  RequestDraftLine blank;
  blank.description = "  ";
  RequestDraftLine none;
  none.description = "Vis";
  // A quantity of zero drops the line from the body although it has a description.
  none.quantity = 0;
  RequestDraftLine part = RequestDraftLine::forDepartment("workshop");
  part.description = "Filtre";
  part.stockItemId = "i1";
  // Comparing the dumped text also fixes the order of the keys. The missing day, blank name and
  // blank reason leave their keys out instead of sending null or "". Of four lines two remain, and
  // the untouched quantity of the last goes out as 1.0.
  EXPECT_EQ(app::supply::buildRequestPayload("plant", {full, blank, none, part}, std::nullopt, " ", " \t", true).dump(),
            R"({"department":"plant","submit":true,"lines":[{"itemType":"material","plantMaterialId":"s1",)"
            R"("description":"Ciment","quantity":2.0,"unit":"pcs","estimatedUnitPrice":12.5},)"
            R"({"itemType":"part","stockItemId":"i1","description":"Filtre","quantity":1.0,"unit":"pcs"}]})");
  // A year below 1000 shows that the date is padded to four digits, and 15:00 that the time of day
  // is dropped.
  const auto day = Glib::DateTime::create_local(987, 3, 4, 15, 0, 0);
  // With no lines the key is still sent, as an empty list.
  EXPECT_EQ(app::supply::buildRequestPayload("office", {}, day, " Karim ", " urgent ", false).dump(),
            R"({"department":"office","originalRequesterName":"Karim","reason":"urgent",)"
            R"("neededBy":"0987-03-04","submit":false,"lines":[]})");
  // 2 × 12.5 = 25; the line without a price adds nothing.
  EXPECT_EQ(app::supply::requestDraftTotal({full, part, blank}), 25);
  EXPECT_EQ(RequestDraftLine::forDepartment("plant").unit, "t");
  // The description is still "Vis", and NaN is neither above nor below zero, so validity needs
  // more than a test for quantities of zero or less.
  none.quantity = std::nan("");
  EXPECT_FALSE(none.isValid());
}

TEST(SupplyPayloads, ReceiptAndCheckBodiesAsText) {
  // Zero and negative quantities are left out, so one of the three lines is sent; the reference is
  // trimmed and the blank second text omitted.
  EXPECT_EQ(app::supply::buildReceiptPayload(" BL-7 ", " ", {{"ol1", 0}, {"ol2", 2}, {"ol3", -1}}).dump(),
            R"({"deliveryNoteRef":"BL-7","lines":[{"orderLineId":"ol2","quantityReceived":2.0}]})");
  using app::supply::CheckDraftLine;
  // A new line starts with its whole quantity accepted, so sending it untouched accepts all 5.
  CheckDraftLine all("l1", 5);
  CheckDraftLine refused("l2", 5);
  refused.accepted = 3;
  refused.reason = " cassé ";
  CheckDraftLine blank("l3", 4);
  blank.accepted = 4;
  // Nothing is refused on this line, so its reason must not appear in the body.
  blank.reason = "ignored";
  EXPECT_EQ(app::supply::buildCheckPayload({all, refused, blank}).dump(),
            R"({"lines":[{"lineId":"l1","quantityAccepted":5.0},)"
            R"({"lineId":"l2","quantityAccepted":3.0,"rejectionReason":"cassé"},)"
            R"({"lineId":"l3","quantityAccepted":4.0}]})");
  // 5 received less 3 accepted.
  EXPECT_EQ(refused.refused(), 2);
  EXPECT_TRUE(refused.isValid());
  // A partial refusal needs a reason, and white space does not count as one: the line that was
  // valid just above no longer is.
  refused.reason = "  ";
  EXPECT_FALSE(refused.isValid());
  refused.accepted = 6;
  EXPECT_FALSE(refused.isValid());
  refused.accepted = -1;
  EXPECT_FALSE(refused.isValid());
}
