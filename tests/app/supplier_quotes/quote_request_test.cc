// A request's quotes as the desk reads them: the chosen quote, the cheapest-first order
// with its ties, the lowest and fastest marks, the last comparison, the reason of the
// choice, the validity rule and the expected day an order from a quote proposes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "data/office/quote_request.h"
#include "features/supplier_quotes/quote_request_pane.h"

namespace {

using app::office::QuoteRequestDetail;
using app::office::SupplierQuote;

// Keeps the order of the list, so that a comparison with the expected ids also checks the sorting.
std::vector<std::string> idsOf(const std::vector<SupplierQuote>& quotes) {
  std::vector<std::string> ids;
  for (const SupplierQuote& q : quotes) ids.push_back(q.id);
  return ids;
}

TEST(QuoteRequestDetail, DerivedValues) {
  // Each case parses one answer and checks the values derived from it together. An empty list or
  // an empty optional means the value must be missing, not that it goes unchecked.
  struct Case {
    const char* what;
    const char* answer;
    std::vector<std::string> byPrice;
    std::optional<std::string> chosen;
    std::vector<std::string> lowest;
    std::vector<std::string> fastest;
    std::optional<std::string> lastCompared;  // "yyyy-MM-dd HH:mm" of the local time
    std::optional<std::string> reason;
  };
  // A missing amount counts as 0, so d sorts before the two quotes at 300 and is the only lowest
  // one; the text \"900\" is read as a number and puts c last. Among equal amounts the answer's
  // order stays: b before a. With two quotes flagged true, b is taken because it comes first in
  // the answer, although c is cheaper at 7 against 9.
  const std::vector<Case> table{
      {"no quote", R"({"request": {"id": "r1", "status": "approved"}, "quotes": []})", {}, {}, {}, {}, {}, {}},
      {"one quote", R"({"request": {"id": "r1"}, "quotes": [{"id": "a", "totalAmount": 500, "deliveryDays": 4}]})",
       {"a"}, {}, {"a"}, {"a"}, {}, {}},
      {"two equal lowest amounts keep the answer's order",
       R"({"quotes": [{"id": "c", "totalAmount": "900"}, {"id": "b", "totalAmount": 300, "deliveryDays": 7},
                      {"id": "a", "totalAmount": 300.0, "deliveryDays": 2}, {"id": "d"}]})",
       {"d", "b", "a", "c"}, {}, {"d"}, {"a"}, {}, {}},
      {"equal lowest amounts above zero",
       R"({"quotes": [{"id": "x", "totalAmount": 40}, {"id": "y", "totalAmount": 20}, {"id": "z", "totalAmount": 20}]})",
       {"y", "z", "x"}, {}, {"y", "z"}, {}, {}, {}},
      {"no delivery days: no fastest",
       R"({"quotes": [{"id": "a", "totalAmount": 1, "deliveryDays": "soon"}, {"id": "b", "totalAmount": 2}]})",
       {"a", "b"}, {}, {"a"}, {}, {}, {}},
      {"a chosen quote; only the boolean true chooses",
       R"({"request": {"id": "r1", "selectionReason": "  Moins cher  "},
           "quotes": [{"id": "a", "totalAmount": 5, "chosen": "true"}, {"id": "b", "totalAmount": 9, "chosen": true},
                      {"id": "c", "totalAmount": 7, "chosen": true}]})",
       {"a", "c", "b"}, {"b"}, {"a"}, {}, {}, {"Moins cher"}},
      {"comparisons with and without a time",
       R"({"quotes": [{"id": "a", "totalAmount": 5}, {"id": "b", "totalAmount": 6}],
           "comparisons": [{"quoteId": "a", "comparedAt": "2026-03-05T07:04:00"}, {"quoteId": "b"},
                           {"quoteId": "a", "comparedAt": "2026-03-09T10:30:00", "snapshot": {"totalAmount": 5}},
                           {"quoteId": "b", "comparedAt": "2026-03-01T00:00:00"}]})",
       {"a", "b"}, {}, {"a"}, {}, {"2026-03-09 10:30"}, {}},
      {"comparisons none of which has a time", R"({"comparisons": [{"quoteId": "a"}]})", {}, {}, {}, {}, {}, {}},
      {"a reason outside the request object is not the request's",
       R"({"selectionReason": "Délai", "request": {"id": "r1", "selectionReason": "   "},
           "quotes": [{"id": "a", "chosen": true}]})",
       {"a"}, {"a"}, {"a"}, {}, {}, {}},
      {"no request object", R"({"id": "r1", "selectionReason": "Délai"})", {}, {}, {}, {}, {}, {}},
      {"not an object", R"([1, 2])", {}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    // Parsing must cope with an answer that lacks the request, the quotes or both, and even with a
    // plain array; each gives an empty detail instead of an exception.
    const QuoteRequestDetail detail = QuoteRequestDetail::fromJson(fw::Json::parse(c.answer));
    EXPECT_EQ(idsOf(detail.byPrice()), c.byPrice);
    // chosen() may give nothing, so it is tested before its id is read.
    EXPECT_EQ(detail.chosen() ? std::optional(detail.chosen()->id) : std::nullopt, c.chosen);
    std::vector<std::string> lowest, fastest;
    // The marks are asked for quote by quote, as a tie gives several lowest ones. Days that are no
    // number, such as \"soon\", never make a quote the fastest.
    for (const SupplierQuote& q : detail.quotes) {
      if (detail.isLowest(q)) lowest.push_back(q.id);
      if (detail.isFastest(q)) fastest.push_back(q.id);
    }
    // The expected ids are written alphabetically, so the order of the answer plays no part in
    // these two checks.
    std::sort(lowest.begin(), lowest.end());
    std::sort(fastest.begin(), fastest.end());
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(fastest, c.fastest);
    const auto last = detail.lastComparedAt();
    // The latest time wins, not the last row: 9 March is kept although a row of 1 March follows
    // it, and rows without a time are passed over. Times without a zone are read as local, so they
    // come back unchanged.
    EXPECT_EQ(last ? std::optional<std::string>(last->format("%Y-%m-%d %H:%M").raw()) : std::nullopt, c.lastCompared);
    // The reason is trimmed, and one made of blanks counts as none.
    EXPECT_EQ(detail.selectionReason, c.reason);
  }
}

TEST(QuoteRequestDetail, ReadsTheRequestTheQuotesAndTheOrders) {
  // Each odd value here stands for one reading rule: lines both inside the request and beside it,
  // texts with outer blanks, an amount that is no number, days with a fraction, a bare 7 among the
  // quotes, and an object where the comparisons should be a list.
  const QuoteRequestDetail detail = QuoteRequestDetail::fromJson(fw::Json::parse(R"({
      "request": {"id": "r1", "number": "DA-1", "status": "approved", "department": "plant",
                  "lines": [{"id": "own"}]},
      "lines": [{"id": "l1", "stockItem": {"name": "Filtre", "unit": "pcs"}, "quantity": "2"}],
      "quotes": [{"id": "q1", "supplierId": "s1", "supplierName": "  Atlas ", "totalAmount": "abc",
                  "deliveryDays": 3.9, "validUntil": "2026-03-10", "reference": "  ", "notes": " n ",
                  "lines": [{"id": "ql", "requestLineId": "l1", "unitPrice": "2.5", "quantity": 2}]}, 7],
      "comparisons": {"rows": []},
      "orders": [{"id": "o1", "number": "BC-1", "status": "sent", "supplier": {"name": "Atlas"}}]})"));
  EXPECT_EQ(detail.request.number, "DA-1");
  ASSERT_EQ(detail.request.lines.size(), 1u) << "the answer's own lines win";
  // The line has no description of its own, so the name of its stock item is used.
  EXPECT_EQ(detail.request.lines[0].description, "Filtre");
  ASSERT_EQ(detail.quotes.size(), 1u) << "rows that are no objects are skipped";
  const SupplierQuote& q = detail.quotes[0];
  EXPECT_EQ(q.supplierName, std::optional<std::string>("Atlas"));
  // An amount that cannot be read becomes 0 rather than dropping the quote.
  EXPECT_EQ(q.totalAmount, 0);
  // The fraction is cut off and not rounded: 3.9 days become 3.
  EXPECT_EQ(q.deliveryDays, std::optional<std::int64_t>(3));
  // A text of blanks only is the same as no text, unlike the notes below, which keep their trimmed
  // content.
  EXPECT_EQ(q.reference, std::nullopt);
  EXPECT_EQ(q.notes, std::optional<std::string>("n"));
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0].unitPrice, 2.5);
  ASSERT_TRUE(q.validUntil.has_value());
  EXPECT_EQ(q.validUntil->format("%Y-%m-%d %H:%M").raw(), "2026-03-10 00:00") << "a bare day is local midnight";
  // An object in place of the list is ignored, even though it holds a `rows` list.
  EXPECT_TRUE(detail.comparisons.empty());
  ASSERT_EQ(detail.orders.size(), 1u);
  EXPECT_EQ(detail.orders[0].supplierName, std::optional<std::string>("Atlas"));
}

// Fixes the month to March 2026, so that the cases need just the day and the time.
Glib::DateTime local(int day, int hour, int minute) { return Glib::DateTime::create_local(2026, 3, day, hour, minute, 0); }

TEST(SupplierQuote, ValidityLapsesOnlyMoreThanADayBack) {
  struct Case {
    const char* validUntil;
    Glib::DateTime now;
    bool lapsed;
  };
  // The limit is 24 hours after the stored time. A bare day is stored as midnight, so 10 March
  // holds through 23:59 and has lapsed at 00:01 on the 11th; with noon stored, the change falls
  // between 11:59 and 12:01 on the next day.
  const std::vector<Case> table{
      {"2026-03-10", local(10, 15, 0), false},   // today
      {"2026-03-10", local(10, 23, 59), false},  // today, late
      {"2026-03-10", local(11, 0, 1), true},     // yesterday, once today has begun
      {"2026-03-10", local(9, 8, 0), false},     // tomorrow
      {"2026-03-10T12:00:00", local(11, 11, 59), false},
      {"2026-03-10T12:00:00", local(11, 12, 1), true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.validUntil) + " at " + c.now.format("%d %H:%M").raw());
    const SupplierQuote q = SupplierQuote::fromJson(fw::Json{{"id", "q"}, {"validUntil", c.validUntil}});
    EXPECT_EQ(q.validityLapsed(c.now), c.lapsed);
  }
  // Without a validity there is nothing to lapse.
  EXPECT_FALSE(SupplierQuote::fromJson(fw::Json{{"id", "q"}}).validityLapsed(local(11, 0, 0)));
}

TEST(SupplierQuote, TheOrderProposesNowPlusTheDeliveryDays) {
  // Late in the month on purpose: five days from 28 March pass the 31st and give 2 April, with the
  // time of day kept at 16:45.
  const Glib::DateTime now = local(28, 16, 45);
  const auto proposed =
      app::office::QuoteRequestPane::proposedExpected(SupplierQuote::fromJson(fw::Json{{"deliveryDays", 5}}), now);
  ASSERT_TRUE(proposed.has_value());
  EXPECT_EQ(proposed->format("%Y-%m-%d %H:%M").raw(), "2026-04-02 16:45");
  // Without delivery days nothing is proposed, rather than today.
  EXPECT_EQ(app::office::QuoteRequestPane::proposedExpected(SupplierQuote::fromJson(fw::Json::object()), now),
            std::nullopt);
}

}  // namespace
