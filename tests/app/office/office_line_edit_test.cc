// The edits of a purchase order line apart from its row: a picked stock item as a table
// of items and lines, a typed description against the link, the typed numbers and the
// line rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/office/order_line_edit.h"

namespace {

using app::office::OrderDraftLine;
using app::supply::StockItem;

// Without a cost the item has no average at all, which is different from a cost of 0; the fields
// not set here keep their defaults.
StockItem item(std::string id, std::string name, std::string category, std::string unit,
               std::optional<double> cost = std::nullopt) {
  StockItem s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.category = std::move(category);
  s.unit = std::move(unit);
  s.averageUnitCost = cost;
  return s;
}

TEST(OrderLineEdit, PickTable) {
  struct Case {
    const char* what;
    StockItem picked;
    double priceBefore;
    std::string type;
    std::string unit;
    double price;
  };
  // Fuel keeps its type, while material and tyre both become part. A price of 0 counts as not
  // entered: a cost of 1200 replaces 0 but leaves 950 alone, and an item without a cost leaves the
  // 0. In the last row the kg is the line's own unit.
  const std::vector<Case> table{
      {"fuel", item("g", "Gasoil", "fuel", "L", 150), 0, "fuel", "L", 150},
      {"material is a part", item("c", "Ciment", "material", "t"), 0, "part", "t", 0},
      {"tyre is a part", item("p", "Pneu", "tyre", "pcs"), 0, "part", "pcs", 0},
      {"cost on a price of 0", item("f", "Filtre", "part", "pcs", 1200), 0, "part", "pcs", 1200},
      {"a price entered stays", item("f", "Filtre", "part", "pcs", 1200), 950, "part", "pcs", 950},
      {"an empty unit keeps the line's", item("f", "Filtre", "part", ""), 0, "part", "kg", 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    OrderDraftLine line;
    line.unit = "kg";
    line.unitPrice = c.priceBefore;
    // Both ids are set beforehand to tell them apart: a pick replaces the plant material but must
    // leave the tie to the request line.
    line.plantMaterialId = "pm";
    line.requestLineId = "rl";
    app::office::pickStockItem(line, c.picked);
    EXPECT_EQ(line.description, c.picked.name);
    EXPECT_EQ(line.stockItemId, std::optional<std::string>(c.picked.id));
    EXPECT_FALSE(line.plantMaterialId);
    EXPECT_EQ(line.requestLineId, std::optional<std::string>("rl"));
    EXPECT_EQ(line.itemType, c.type);
    EXPECT_EQ(line.unit, c.unit);
    EXPECT_EQ(line.unitPrice, c.price);
  }
}

// The stock list is passed in because the typed text is compared with the linked item's name. When
// they differ only the link goes; type, unit and price stay as the pick left them.
TEST(OrderLineEdit, AnEditAwayFromTheNameDropsOnlyTheLink) {
  const std::vector<StockItem> stock{item("f", "Filtre", "fuel", "L", 10)};
  OrderDraftLine line;
  app::office::pickStockItem(line, stock[0]);
  app::office::editDescription(line, "Filtre", stock);
  EXPECT_EQ(line.stockItemId, std::optional<std::string>("f")) << "the same name keeps it";
  app::office::editDescription(line, "Filtres", stock);
  EXPECT_FALSE(line.stockItemId);
  EXPECT_EQ(line.itemType, "fuel");
  EXPECT_EQ(line.unit, "L");
  EXPECT_EQ(line.unitPrice, 10);
  app::office::editDescription(line, "Filtre", stock);
  // Only a pick sets the link, so a matching name is not enough.
  EXPECT_FALSE(line.stockItemId) << "typing the name back does not link again";
  // A list that has not come counts as empty: the link goes.
  app::office::pickStockItem(line, stock[0]);
  // The text still equals the name, but without a list there is nothing to confirm it against.
  app::office::editDescription(line, "Filtre", {});
  EXPECT_FALSE(line.stockItemId);
}

TEST(OrderLineEdit, NumbersAndTheLineRule) {
  struct Case {
    std::string text;
    bool reads;
    double value;
  };
  // A comma is the decimal sign and a space may group thousands, so "1 000,5" reads as 1000.5.
  // Blank text reads as 0. "1.200,50" mixes both signs and is refused rather than guessed at.
  const std::vector<Case> table{
      {"", true, 0}, {"  ", true, 0}, {"1200,50", true, 1200.5}, {"1 000,5", true, 1000.5},
      {"۳", true, 3}, {"1.200,50", false, 0}, {"abc", false, 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.text);
    // Starts at 7 and with the flag reversed, so every expected result has to be written by the
    // call; an unreadable text must also reset the number to 0.
    double value = 7;
    bool unreadable = !c.reads;
    EXPECT_EQ(app::office::editLineNumber(value, unreadable, c.text), c.reads);
    EXPECT_EQ(unreadable, !c.reads);
    EXPECT_EQ(value, c.value);
  }
  // The unit is not set here, so this line is valid only as long as the default unit is not blank.
  OrderDraftLine line;
  line.description = "Filtre";
  line.quantity = 1;
  EXPECT_TRUE(line.isValid()) << "a price of 0 passes";
  for (auto change : std::vector<void (*)(OrderDraftLine&)>{
           [](OrderDraftLine& l) { l.description = "  "; }, [](OrderDraftLine& l) { l.quantity = 0; },
           [](OrderDraftLine& l) { l.unit = " "; }, [](OrderDraftLine& l) { l.unitPrice = -1; },
           [](OrderDraftLine& l) { l.priceUnreadable = true; }, [](OrderDraftLine& l) { l.quantityUnreadable = true; }}) {
    // A fresh copy for each change, so that one change alone makes the line invalid.
    OrderDraftLine broken = line;
    change(broken);
    EXPECT_FALSE(broken.isValid());
  }
}

}  // namespace
