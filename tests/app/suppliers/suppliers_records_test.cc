// The directory's records read as the server writes them, the offer summary, the history
// totals and window, the offer body and the query of a directory page.
#include <gtest/gtest.h>
#include <support/zone_guard.h>

#include <nlohmann/json.hpp>

#include "data/suppliers/directory_records.h"
#include "data/suppliers/directory_texts.h"
#include "data/suppliers/item_suppliers.h"
#include "data/suppliers/supplier_360.h"

namespace {

using namespace app::suppliers;
using fw::Json;

TEST(DirectorySupplier, StatusAndActivity) {
  struct Row {
    const char* json;
    std::string status;
    bool active;
    bool blocked;
    bool prospect;
  };
  // An explicit status decides over the flag: "ACTIVE" with isActive false is inactive yet not
  // blocked, and "BLOCKED" stays inactive with isActive true. Without a status, isActive false
  // means "BLOCKED" and anything else "ACTIVE". A blank status counts as none, and the text
  // "false" is not taken as a boolean, so the fifth row is active.
  const std::vector<Row> rows{
      {R"({"isActive": false})", "BLOCKED", false, true, false},
      {R"({"status": "PROSPECT"})", "PROSPECT", true, false, true},
      {R"({"status": "ACTIVE", "isActive": false})", "ACTIVE", false, false, false},
      {R"({})", "ACTIVE", true, false, false},
      {R"({"status": "  ", "isActive": "false"})", "ACTIVE", true, false, false},
      {R"({"status": "BLOCKED", "isActive": true})", "BLOCKED", false, true, false},
  };
  for (const Row& row : rows) {
    const DirectorySupplier s = DirectorySupplier::fromJson(Json::parse(row.json));
    EXPECT_EQ(s.status, row.status) << row.json;
    EXPECT_EQ(s.isActive, row.active) << row.json;
    EXPECT_EQ(s.isBlocked(), row.blocked) << row.json;
    EXPECT_EQ(s.isProspect(), row.prospect) << row.json;
  }
}

TEST(DirectorySupplier, ReadsTheWrappedSupplierOnlyWhenItHasMembers) {
  // An empty "supplier" object counts as no wrapper, and the outer object is read instead.
  EXPECT_EQ(DirectorySupplier::parseOne(Json::parse(R"({"supplier": {}, "name": "X"})")).name, "X");
  EXPECT_EQ(DirectorySupplier::parseOne(Json::parse(R"({"supplier": {"name": "Y"}, "name": "X"})")).name, "Y");
  // Each field has the wrong type or an unusable value, and one bad field must not spoil the rest.
  // Numbers and their text forms convert both ways, a blank text becomes no value, and an
  // unreadable date stays unset. An object where a list belongs reads as an empty list.
  const DirectorySupplier odd = DirectorySupplier::parseOne(Json::parse(
      R"({"name": 12, "code": "  ", "categories": ["a", 3], "catalogCount": "7", "paymentTermsDays": 30.9,
          "rating": "4.5", "lastPurchasedAt": "nope", "supplierCategories": {"id": "c"}})"));
  EXPECT_EQ(odd.name, "12");
  EXPECT_EQ(odd.code, std::nullopt);
  EXPECT_EQ(odd.categories, (std::vector<std::string>{"a", "3"}));
  EXPECT_EQ(odd.catalogCount, 7);
  // The fraction is cut off, not rounded: 30.9 gives 30 days.
  EXPECT_EQ(odd.paymentTermsDays, 30);
  EXPECT_EQ(odd.rating, 4.5);
  EXPECT_FALSE(odd.lastPurchasedAt);
  EXPECT_TRUE(odd.supplierCategories.empty());
}

TEST(SupplierCategory, LocalName) {
  const SupplierCategory c =
      SupplierCategory::fromJson(Json::parse(R"({"name": "Filters", "nameFr": "  ", "nameAr": " مرشحات "})"));
  // A blank French name falls back to the plain name instead of showing an empty label. English
  // also takes the plain name, and the Arabic one comes back trimmed.
  EXPECT_EQ(c.localName("fr"), "Filters");
  EXPECT_EQ(c.localName("en"), "Filters");
  EXPECT_EQ(c.localName("ar"), "مرشحات");
}

TEST(DirectoryPage, KpisAndCategoriesUnderMeta) {
  const DirectoryPage page = DirectoryPage::parse(Json::parse(
      R"({"suppliers": [{"id": "s1"}, 4], "meta": {"categories": [{"id": "c1", "supplierCount": 12}],
          "kpis": {"totalSuppliers": 9, "openPos": "3"}}})"));
  // The stray number 4 in the list is skipped, so one bad entry does not cost the page.
  ASSERT_EQ(page.suppliers.size(), 1u);
  ASSERT_EQ(page.categories.size(), 1u);
  EXPECT_EQ(page.categories[0].supplierCount, 12);
  EXPECT_EQ(page.kpis.totalSuppliers, 9);
  EXPECT_EQ(page.kpis.openPos, 3);
  // A figure missing from the answer stays unset instead of turning into 0, which lets the screen
  // show a dash.
  EXPECT_EQ(page.kpis.ytdSpend, std::nullopt);
  // A "meta" that is not an object reads as if it were absent.
  EXPECT_TRUE(DirectoryPage::parse(Json::parse(R"({"meta": 3})")).categories.empty());
}

TEST(ItemSuppliers, SummaryOfTheOffers) {
  const ItemSuppliers unpriced = ItemSuppliers::parse(Json::parse(
      R"({"offers": [{"quoteId": "q1", "supplierId": "a"}, {"quoteId": "q2", "supplierId": "a"}],
          "summary": {"lowest": 1, "offerCount": 9}})"));
  // The counts come from the offers themselves: two offers from one supplier, where the answer's
  // summary claims 9. With no price at all, the lowest, the average and the best offer stay unset.
  EXPECT_EQ(unpriced.summary.offerCount, 2);
  EXPECT_EQ(unpriced.summary.supplierCount, 1);
  EXPECT_FALSE(unpriced.summary.lowest);
  EXPECT_FALSE(unpriced.summary.average);
  EXPECT_FALSE(unpriced.summary.bestQuoteId) << "the answer's own summary is not read";

  const ItemSuppliers priced = ItemSuppliers::parse(Json::parse(
      R"({"offers": [{"quoteId": "q1", "supplierId": "a", "unitPrice": 900},
                     {"quoteId": "q2", "supplierId": "b", "unitPrice": "850"},
                     {"quoteId": "q3", "supplierId": "a", "unitPrice": 850},
                     {"quoteId": "q4", "supplierId": "b"}]})"));
  // A price may arrive as text, as q2's does, and still compares as a number.
  EXPECT_EQ(priced.summary.lowest, 850);
  EXPECT_EQ(priced.summary.highest, 900);
  ASSERT_TRUE(priced.summary.average);
  // The mean of the three priced offers: (900 + 850 + 850) / 3 = 866.67. The unpriced q4 counts
  // among the 4 offers but not in the divisor.
  EXPECT_NEAR(*priced.summary.average, 866.6667, 1e-3);
  EXPECT_EQ(priced.summary.spread, 50);
  EXPECT_EQ(priced.summary.bestQuoteId, "q2") << "a tie goes to the earlier offer";
  EXPECT_EQ(priced.summary.offerCount, 4);
  EXPECT_EQ(priced.summary.supplierCount, 2);
  // q4 came without a status, and "RECEIVED" is the default.
  EXPECT_EQ(priced.offers[3].status, "RECEIVED");

  EXPECT_EQ(ItemSuppliers::summaryOf({}).offerCount, 0);
  // "best" may be an object with a quoteId or the bare id, which is then trimmed.
  EXPECT_EQ(CrossOfferSummary::fromJson(Json::parse(R"({"best": {"quoteId": "q7"}})")).bestQuoteId, "q7");
  EXPECT_EQ(CrossOfferSummary::fromJson(Json::parse(R"({"best": " q8 "})")).bestQuoteId, "q8");
}

// Leaves the date unset, which the window test relies on for its undated row. An empty `amount`
// means the amount is unknown, not zero.
SupplierLedgerRow ledgerRow(std::optional<std::string> sku, std::string name, double quantity,
                            std::optional<double> amount) {
  SupplierLedgerRow row;
  row.sku = std::move(sku);
  row.itemName = std::move(name);
  row.quantity = quantity;
  row.totalAmount = amount;
  return row;
}

TEST(Ledger, Totals) {
  const std::vector<SupplierLedgerRow> unpaid{ledgerRow("F-1", "Filtre", 2, std::nullopt),
                                              ledgerRow("F-1", "Filtre à huile", 1.5, std::nullopt),
                                              ledgerRow(std::nullopt, "Courroie", 1, std::nullopt)};
  const HistoryTotals t = ledgerTotals(unpaid, true);
  EXPECT_EQ(t.rows, 3);
  EXPECT_DOUBLE_EQ(t.quantity, 4.5);
  // No row has an amount, so the spend is unknown and stays unset; 0 would read as nothing spent.
  EXPECT_FALSE(t.spend);
  // The first two rows are joined by their sku "F-1" although their names differ. The row without
  // a sku counts as an item of its own.
  EXPECT_EQ(t.items, 2) << "one sku under two names is one item";

  const std::vector<SupplierLedgerRow> paid{ledgerRow("a", "A", 1, 100), ledgerRow("b", "B", 1, std::nullopt),
                                            ledgerRow("c", "C", 1, 50.5)};
  // The row without an amount is left out of the sum: 100 + 50.5 = 150.5.
  EXPECT_EQ(ledgerTotals(paid, true).spend, 150.5);
  // With the second argument false the spend is withheld even though amounts exist.
  EXPECT_FALSE(ledgerTotals(paid, false).spend);
  EXPECT_EQ(ledgerTotals({}, true).items, 0);
}

// Rows dated in local time around the end of 10 March 2026, under two zones.
TEST(Ledger, WindowRunsToTheEndOfTheLastDay) {
  // Auckland is 13 hours ahead of UTC on these dates, so its midnight of 11 March is 11:00 UTC on
  // the 10th. A window cut on UTC days would pass the first round and fail the second.
  for (const char* zone : {"UTC", "Pacific/Auckland"}) {
    // The zone has to be set before the first create_local call, since the rows and the window's
    // days are built from it.
    testsupport::ZoneGuard guard(zone);
    const auto at = [](int day, int h, int m, double s) { return Glib::DateTime::create_local(2026, 3, day, h, m, s); };
    const auto dated = [](const Glib::DateTime& t, const char* name) {
      SupplierLedgerRow row;
      row.date = t;
      row.itemName = name;
      return row;
    };
    // The row at 23:59:59.5 catches an end set at 23:59:59, and the one at next midnight catches
    // an end that includes the following day's first instant.
    const std::vector<SupplierLedgerRow> rows{
        dated(at(9, 0, 0, 0), "start of 9th"), dated(at(10, 23, 59, 59.0), "last second"),
        dated(at(10, 23, 59, 59.5), "last half second"), dated(at(11, 0, 0, 0), "next midnight"),
        ledgerRow(std::nullopt, "undated", 1, std::nullopt)};
    const auto names = [](const std::vector<SupplierLedgerRow>& kept) {
      std::vector<std::string> list;
      for (const auto& r : kept) list.push_back(r.itemName);
      return list;
    };
    // The window's days come as dates of any time of day.
    const Glib::DateTime tenth = at(10, 15, 30, 0);
    const Glib::DateTime ninth = at(9, 8, 0, 0);
    // A missing bound leaves that side open. Undated rows are kept whatever the window, as they
    // cannot be placed outside it.
    EXPECT_EQ(names(ledgerInWindow(rows, std::nullopt, tenth)),
              (std::vector<std::string>{"start of 9th", "last second", "last half second", "undated"}))
        << zone;
    EXPECT_EQ(names(ledgerInWindow(rows, tenth, std::nullopt)),
              (std::vector<std::string>{"last second", "last half second", "next midnight", "undated"}))
        << zone;
    // The bound is given as 08:00 on the 9th, yet the row at 00:00 is kept: the start is moved
    // back to the beginning of its day.
    EXPECT_EQ(names(ledgerInWindow(rows, ninth, ninth)), (std::vector<std::string>{"start of 9th", "undated"})) << zone;
    // A start after the end is no error; no dated row fits, so only the undated one is left.
    EXPECT_EQ(names(ledgerInWindow(rows, tenth, ninth)), (std::vector<std::string>{"undated"})) << zone;
    EXPECT_EQ(ledgerInWindow(rows, std::nullopt, std::nullopt).size(), rows.size());
  }
}

TEST(OfferDraftLine, BodyOfTheLines) {
  struct Row {
    OfferDraftLine line;
    std::string json;
    bool content;
  };
  // The seven texts are name, description, quantity, unit, unit price, lead time and notes. They
  // are trimmed and a decimal comma is accepted: "2,5" gives 2.5. A quantity that is blank or
  // unreadable becomes 1, while such a price or lead time is left out. A price of "0" is kept. The
  // last row has a quantity but neither name nor description, so it has no content.
  const std::vector<Row> rows{
      {{" Filtre ", "", "2,5", " pcs ", "1200", "", ""},
       R"({"externalItemName":"Filtre","quantity":2.5,"unit":"pcs","unitPrice":1200.0})",
       true},
      {{"Filtre", "", "deux", "", "prix", "", ""}, R"({"externalItemName":"Filtre","quantity":1.0})", true},
      {{"", " Pièce ", "", "", "0", " 7 ", " n "},
       R"({"description":"Pièce","quantity":1.0,"unitPrice":0.0,"leadTimeDays":7,"notes":"n"})",
       true},
      {{"  ", "", "3", "", "", "sept", ""}, R"({"quantity":3.0})", false},
  };
  for (const Row& row : rows) {
    // Comparing the dumped text also fixes the order of the members and the number form, 1200.0
    // rather than 1200.
    EXPECT_EQ(row.line.toJson().dump(), row.json);
    EXPECT_EQ(row.line.hasContent(), row.content) << row.json;
  }
}

TEST(OfferDraftLine, OfferBody) {
  const OfferDraftLine first{"Filtre", "", "", "", "", "", ""};
  // The date is half past eleven at night in local time, and the body must carry that same local
  // day. The blank second argument adds no member, and the other texts are trimmed.
  const Json body =
      buildOfferLogPayload({first}, " ", " 30 jours ", " DEV-9 ", Glib::DateTime::create_local(2026, 4, 5, 23, 30, 0));
  EXPECT_EQ(body.dump(), R"({"lines":[{"externalItemName":"Filtre","quantity":1.0}],"validUntil":"2026-04-05",)"
                         R"("reference":"DEV-9","paymentTerms":"30 jours"})");
  // "lines" is sent even when empty; the optional members are dropped.
  EXPECT_EQ(buildOfferLogPayload({}, "", "", "", std::nullopt).dump(), R"({"lines":[]})");
}

TEST(DirectoryQuery, ParametersKeyAndIdentity) {
  DirectoryQuery blank;
  blank.q = "  ";
  // A blank search and an offset of 0 are left out, while the limit is sent even at its default.
  EXPECT_EQ(blank.toQuery(), (fw::QueryParameters{{"limit", "50"}}));
  DirectoryQuery full;
  full.q = " beton ";
  full.categoryId = "c1";
  full.status = "BLOCKED";
  full.preferred = true;
  full.itemQuery = " filtre ";
  full.offset = 50;
  EXPECT_EQ(full.toQuery(), (fw::QueryParameters{{"q", "beton"},
                                                 {"categoryId", "c1"},
                                                 {"status", "BLOCKED"},
                                                 {"preferred", "true"},
                                                 {"itemQuery", "filtre"},
                                                 {"limit", "50"},
                                                 {"offset", "50"}}));
  DirectoryQuery status;
  status.status = "ACTIVE";
  // The parts are joined by bars and unset ones stay empty, so the status keeps its third place
  // and cannot be mistaken for another filter.
  EXPECT_EQ(status.filterKey(), "||ACTIVE|false|");

  DirectoryQuery bigger = status;
  // The limit takes no part in equality, so the hash must ignore it too: equal keys with different
  // hashes would break an unordered container. The offset does count, since each page is a
  // separate query.
  bigger.limit = 200;
  EXPECT_EQ(bigger, status);
  EXPECT_EQ(std::hash<DirectoryQuery>()(bigger), std::hash<DirectoryQuery>()(status));
  DirectoryQuery next = status;
  next.offset = 50;
  EXPECT_NE(next, status);
  EXPECT_EQ(next.filterKey(), status.filterKey()) << "the saved copy is kept per filter set";
  DirectoryQuery upper;
  upper.q = "ABC";
  DirectoryQuery lower;
  lower.q = "abc";
  // Letter case is kept, so "ABC" and "abc" are two queries.
  EXPECT_NE(upper, lower);

  CrossOfferQuery offers{"i1", "", true, 50};
  CrossOfferQuery more{"i1", "", true, 10};
  EXPECT_EQ(offers, more);
  EXPECT_EQ(std::hash<CrossOfferQuery>()(offers), std::hash<CrossOfferQuery>()(more));
  // The empty second field is not sent, and the flag goes out as "1", unlike `preferred` above,
  // which goes out as "true".
  EXPECT_EQ(offers.toQuery(), (fw::QueryParameters{{"stockItemId", "i1"}, {"validOnly", "1"}, {"limit", "50"}}));
}

TEST(DirectoryTexts, MoneyAndDays) {
  EXPECT_EQ(dirMoney(std::nullopt), "\u2014");
  // Narrow no-break space between thousands, decimal comma and two decimals.
  EXPECT_EQ(dirMoney(1234.5), "1\u202F234,50 DA");
  EXPECT_EQ(dirDay(std::nullopt), "\u2014");
  // The date sits between the Unicode marks U+2066 and U+2069, which keep it reading left to right
  // inside Arabic text.
  EXPECT_EQ(dirDay(Glib::DateTime::create_local(2026, 3, 5, 9, 0, 0)), "\u206605/03/2026\u2069");
}

}  // namespace
