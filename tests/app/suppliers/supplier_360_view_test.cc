// What a supplier's full view works out before showing it: rates, the history window and
// its totals, the export's file name and query, and the bodies of its two dialogs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/suppliers/supplier_360_view.h"

namespace {

using namespace app::suppliers;

TEST(Supplier360View, RatesAsWholePercentages) {
  // Halves round up: 0.125 is 12.5 and shows as 13%, 0.005 is 0.5 and shows as 1%. Rounding halves
  // to the even number would give 12% and 0%. A missing rate is a dash, which keeps it apart from
  // a real 0%.
  const std::vector<std::pair<std::optional<double>, std::string>> cases{
      {0.866, "87%"}, {0.125, "13%"}, {0.005, "1%"}, {0.0, "0%"}, {1.0, "100%"}, {std::nullopt, "\u2014"}};
  for (const auto& [rate, shown] : cases) EXPECT_EQ(ratePercent(rate), shown) << shown;
}

TEST(Supplier360View, TheExportNameStaysOneFileOfTheFolder) {
  // Letters, digits, dots and hyphens of the id stay, while slash, backslash and space become
  // underscores. The é takes two bytes in UTF-8 and becomes two underscores, so the replacement
  // works byte by byte. For ".." the two dots meet the one of ".csv", which makes three.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"sup-12", "suppliers-history-sup-12.csv"},
      {"a/../b", "suppliers-history-a_.._b.csv"},
      {"..", "suppliers-history-...csv"},
      {"x\\y z\u00E9", "suppliers-history-x_y_z__.csv"},
      {"", "suppliers-history-.csv"}};
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(historyExportFileName(id), name) << id;
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  // The bounds are written as year, month and day with leading zeros, 5 March as 2025-03-05.
  // Without bounds just the format remains.
  const fw::QueryParameters both =
      historyExportQuery(Glib::Date(5, Glib::Date::MARCH, 2025), Glib::Date(30, Glib::Date::APRIL, 2025));
  EXPECT_EQ(both, (fw::QueryParameters{{"from", "2025-03-05"}, {"to", "2025-04-30"}, {"format", "csv"}}));
  EXPECT_EQ(historyExportQuery(std::nullopt, std::nullopt), (fw::QueryParameters{{"format", "csv"}}));
}

TEST(Supplier360View, TheWindowPicksRowsAndTotals) {
  // The server's totals differ on purpose from the sums of the rows (3 rows, quantity 8, spend
  // 140), so each check shows which source was used.
  Supplier360 view = Supplier360::parse(nlohmann::json::parse(R"({
      "history": [{"date": "2025-03-04T09:00:00Z", "itemName": "A", "quantity": 2, "totalAmount": 100},
                  {"itemName": "B", "quantity": 1, "totalAmount": 40},
                  {"date": "2025-04-04T09:00:00Z", "itemName": "C", "quantity": 5}],
      "historyTotals": {"rows": 9, "quantity": 30, "spend": 999, "items": 4}})"));
  // No bound: the server's totals, not the rows'.
  HistoryView all = historyView(view, std::nullopt, std::nullopt);
  EXPECT_EQ(all.rows.size(), 3u);
  EXPECT_EQ(all.totals.rows, 9);
  EXPECT_EQ(all.totals.spend, 999);
  // A bound: the rows kept (the undated one always) and their own totals.
  HistoryView march = historyView(view, Glib::Date(1, Glib::Date::MARCH, 2025), Glib::Date(31, Glib::Date::MARCH, 2025));
  // A is dated within March and B has no date; C of 4 April falls out. The totals follow: quantity
  // 2 + 1 = 3 and spend 100 + 40 = 140.
  ASSERT_EQ(march.rows.size(), 2u);
  EXPECT_EQ(march.rows[0].itemName, "A");
  EXPECT_EQ(march.totals.rows, 2);
  EXPECT_EQ(march.totals.quantity, 3);
  EXPECT_EQ(march.totals.spend, 140);
  // From after to keeps only the undated row; without a server spend, none.
  view.historyTotals.spend.reset();
  HistoryView inverted = historyView(view, Glib::Date(2, Glib::Date::APRIL, 2025), Glib::Date(1, Glib::Date::MARCH, 2025));
  EXPECT_EQ(inverted.rows.size(), 1u);
  // The undated row still has an amount of 40, but no spend is worked out once the server's totals
  // have none.
  EXPECT_EQ(inverted.totals.spend, std::nullopt);
}

TEST(Supplier360View, CatalogueBodies) {
  struct Case {
    CatalogDraft draft;
    bool canSave;
    const char* body;
  };
  // A picked item takes the place of the text, and a blank SKU is left out. Blank text cannot be
  // saved, though body() still builds a body for it; canSave() is what holds it back.
  const std::vector<Case> cases{
      {{std::nullopt, "   ", "", false}, false, R"({"externalItemName": "", "isPreferredSupplier": false})"},
      {{std::nullopt, " Pneu ", " R-9 ", true}, true,
       R"({"externalItemName": "Pneu", "supplierSku": "R-9", "isPreferredSupplier": true})"},
      {{std::string("i1"), "Filtre", "  ", false}, true, R"({"stockItemId": "i1", "isPreferredSupplier": false})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.draft.canSave(), c.canSave) << c.body;
    EXPECT_EQ(c.draft.body().dump(), fw::Json::parse(c.body).dump());
  }
}

TEST(Supplier360View, WhenAnOfferCanBeSaved) {
  const auto line = [](const char* item, const char* qty, const char* price) {
    OfferDraftLine l;
    l.itemText = item;
    l.quantityText = qty;
    l.unitPriceText = price;
    return l;
  };
  struct Case {
    std::vector<OfferDraftLine> lines;
    bool canSave;
  };
  // A single line needs an item, a quantity above 0 and a price, which may be 0. A line with only
  // its item does not save alone but may stand beside a complete one. A quantity that is not a
  // number blocks the save.
  const std::vector<Case> cases{
      {{line("Filtre", "1", "0")}, true},
      {{line("Filtre", "0", "10")}, false},
      {{line("Filtre", "1", "")}, false},
      {{line("  ", "1", "10")}, false},
      {{line("Filtre", "", ""), line("Huile", "2,5", "1200")}, true},
      {{line("Filtre", "abc", "10")}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(canSaveOffer(cases[i].lines), cases[i].canSave) << i;
  // Lines without content are left out; the others go as typed.
  const nlohmann::json body =
      offerDialogBody({line("Filtre", "", ""), line("", "3", "5"), line("Huile", "2,5", "1200")}, " n ", "", " R1 ",
                      Glib::Date(9, Glib::Date::JANUARY, 2026));
  // The line without an item goes, although it has a quantity and a price. The blank quantity of
  // Filtre becomes 1.0 and its blank price leaves no field. The notes and the reference are
  // trimmed, and the empty text between them adds nothing.
  EXPECT_EQ(body, nlohmann::json::parse(R"({"lines": [{"externalItemName": "Filtre", "quantity": 1.0},
      {"externalItemName": "Huile", "quantity": 2.5, "unitPrice": 1200.0}],
      "validUntil": "2026-01-09", "reference": "R1", "notes": "n"})"));
}

}  // namespace
