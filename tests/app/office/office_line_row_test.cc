// The purchase order line row under Xvfb over the scripted backend's stock list: the
// suggestions by what is typed, a pick and what it leaves on the line and in the fields,
// the link dropped by an edit, the type choice, the numbers (an unreadable one kept and
// marked) and the three layouts.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <memory>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "components/office/office_order_line_row.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::OrderDraftLine;
using app::office::OrderLineRow;
using testsupport::LoopbackReply;

std::string stockList() {
  std::string rows = R"({"id": "s1", "sku": "FH-01", "name": "Filtre à huile", "category": "part", "unit": "pcs",
                         "averageUnitCost": 1200},
                        {"id": "s2", "sku": "GO-50", "name": "Gasoil", "category": "fuel", "unit": "L"},
                        {"id": "s3", "sku": "XQ-9", "name": "Courroie", "category": "material", "unit": "m"})";
  for (int i = 1; i <= 13; ++i)
    rows += R"(, {"id": "b)" + std::to_string(i) + R"(", "sku": "BL-)" + std::to_string(i) + R"(", "name": "Boulon M)" +
            std::to_string(i) + R"("})";
  return R"({"items": [)" + rows + "]}";
}

class OrderLineRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_.server.on("GET", backend_.api("/stock/items"), LoopbackReply::json(200, stockList()));
    backend_.script();
    // Scrolled as the order form is, so that a wide layout does not hold the window wide.
    scroller_.add(page_);
    host_.setContent(scroller_);
    window_.set_default_size(1100, 700);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  OrderLineRow& put(OrderDraftLine& line, bool removable = false) {
    row_ = std::make_unique<OrderLineRow>(
        backend_.container(), line, [this] { ++changes_; },
        removable ? std::function<void()>([this] { ++removed_; }) : std::function<void()>());
    page_.pack_start(*row_, Gtk::PACK_SHRINK);
    row_->show();
    ui_test::pumpPending();
    return *row_;
  }

  void resize(int width) {
    window_.resize(width, 700);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_allocated_width() == width; })) << width;
    for (int i = 0; i < 3; ++i) ui_test::pumpPending();
  }

  // Types into the description and waits for the stock list to have come.
  void type(OrderLineRow& row, const std::string& text) {
    row.description().entry().set_text(text);
    ui_test::pumpUntil([&] { return stockRead() && !row.suggestionNames().empty(); }, std::chrono::milliseconds(700));
  }

  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host_, name); }

  bool stockRead() const {
    for (const auto& request : backend_.server.requests())
      if (request.path == apptest::SupplyBackend::api("/stock/items")) return true;
    return false;
  }

  void TearDown() override {
    if (row_) page_.remove(*row_);
    row_.reset();
    ui_test::pumpPending();
  }

  apptest::OfficeBackend backend_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  std::vector<std::unique_ptr<OrderDraftLine>> lines_;  // before the row, which edits one
  std::unique_ptr<OrderLineRow> row_;
  int changes_ = 0;
  int removed_ = 0;
};

TEST_F(OrderLineRowTest, SuggestionsFollowTheTypedText) {
  OrderDraftLine line;
  OrderLineRow& row = put(line);
  struct Case {
    std::string typed;
    std::vector<std::string> shown;
  };
  std::vector<std::string> twelveBolts;
  for (int i = 1; i <= 12; ++i) twelveBolts.push_back("Boulon M" + std::to_string(i));
  const std::vector<Case> table{
      {"f", {}},                                   // one character
      {"xq", {"Courroie"}},                        // found in the sku only
      {"  FILTRE ", {"Filtre à huile"}},           // trimmed and lower-cased
      {"boulon", twelveBolts},                     // thirteen matches give twelve
      {"zz", {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.typed);
    type(row, c.typed);
    EXPECT_EQ(row.suggestionNames(), c.shown);
    for (std::size_t i = 0; i < 13; ++i)
      EXPECT_EQ(find("line-suggestion-" + std::to_string(i)) != nullptr, i < c.shown.size()) << i;
  }
  // Enter takes the first one shown.
  type(row, "boulon m1");
  row.description().entry().activate();
  ui_test::pumpPending();
  EXPECT_EQ(line.description, "Boulon M1");
  EXPECT_EQ(line.stockItemId, std::optional<std::string>("b1"));
  EXPECT_TRUE(row.linkShown());
  EXPECT_TRUE(row.suggestionNames().empty());
  EXPECT_EQ(row.description().text(), "Boulon M1");
}

TEST_F(OrderLineRowTest, APickFillsTheLineAndAnEditDropsTheLink) {
  struct Case {
    std::string typed;
    double priceBefore;
    std::string type;
    std::string unit;
    std::string priceShown;
  };
  const std::vector<Case> table{
      {"gasoil", 0, "fuel", "L", ""},                 // no average cost: the price stays 0
      {"courroie", 0, "part", "m", ""},               // a material item is a part
      {"filtre", 0, "part", "pcs", "1200"},           // the average cost on a price of 0
      {"filtre", 950, "part", "pcs", "950"},          // a price entered stays
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.typed + " " + std::to_string(c.priceBefore));
    lines_.push_back(std::make_unique<OrderDraftLine>());
    OrderDraftLine& line = *lines_.back();
    line.unit = "kg";
    line.unitPrice = c.priceBefore;
    line.plantMaterialId = "pm1";
    if (row_) page_.remove(*row_);
    OrderLineRow& row = put(line);
    type(row, c.typed);
    ASSERT_FALSE(row.suggestionNames().empty());
    dynamic_cast<Gtk::Button*>(find("line-suggestion-0"))->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return line.stockItemId.has_value(); }));
    EXPECT_EQ(line.itemType, c.type);
    EXPECT_EQ(line.unit, c.unit);
    EXPECT_EQ(row.unit().text(), c.unit) << "the unit field starts again";
    EXPECT_FALSE(line.plantMaterialId);
    EXPECT_EQ(row.price().text(), c.priceShown);
    EXPECT_EQ(row.price().get_name(), "price-" + *line.stockItemId);
    EXPECT_TRUE(row.linkShown());
  }
  // One letter changed drops the link and the sign; the name typed back does not restore it.
  const std::string name = row_->description().text();
  row_->description().entry().set_text(name + "x");
  ui_test::pumpPending();
  EXPECT_FALSE(row_->linkShown());
  row_->description().entry().set_text(name);
  ui_test::pumpPending();
  EXPECT_FALSE(row_->linkShown());
  EXPECT_GT(changes_, 0);
}

TEST_F(OrderLineRowTest, TypeChoiceAndNumbers) {
  OrderDraftLine line;
  line.description = "Pneu";
  line.itemType = "tyre";
  line.quantity = 2;
  line.unitPrice = 100;
  OrderLineRow& row = put(line);
  EXPECT_EQ(row.type().selected(), "other") << "an unknown type shows as other";
  EXPECT_EQ(line.itemType, "tyre") << "and stays until chosen";
  EXPECT_EQ(row.totalText(), "200 DA");
  row.type().setSelected("service");
  EXPECT_EQ(line.itemType, "service");

  row.quantity().entry().set_text("");
  EXPECT_EQ(line.quantity, 0);
  EXPECT_EQ(row.totalText(), "0 DA");
  EXPECT_FALSE(line.isValid()) << "quantity 0";
  row.quantity().entry().set_text("3");

  struct Case {
    std::string typed;
    double price;
    bool error;
  };
  const std::vector<Case> table{
      {"1.200,50", 0, true},     // kept, marked, the line not valid
      {"1200,50", 1200.5, false},
      {"١٢", 12, false},
      {"", 0, false},            // empty counts as 0
      {"abc", 0, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.typed);
    row.price().entry().set_text(c.typed);
    EXPECT_EQ(row.price().text(), c.typed);
    EXPECT_EQ(line.unitPrice, c.price);
    EXPECT_EQ(row.price().hasError(), c.error);
    if (c.error) {
      EXPECT_EQ(row.price().error(), "Not a number");
    }
    EXPECT_EQ(line.isValid(), !c.error);
    EXPECT_EQ(line.toJson().dump().find("Unreadable"), std::string::npos) << "the mark is never sent";
  }
}

TEST_F(OrderLineRowTest, LayoutsByWindowWidth) {
  OrderDraftLine line;
  line.description = "Filtre";
  OrderLineRow& row = put(line);
  struct Case {
    int width;
    OrderLineRow::Layout layout;
    bool removeShown;  // without a remove action
  };
  const std::vector<Case> table{
      {599, OrderLineRow::Layout::compact, false},
      {600, OrderLineRow::Layout::middle, true},
      {999, OrderLineRow::Layout::middle, true},
      {1000, OrderLineRow::Layout::wide, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.width);
    resize(c.width);
    ui_test::pumpUntil([&] { return row.quantity().get_allocated_width() > 1; });
    EXPECT_EQ(row.layout(), c.layout);
    Gtk::Widget* remove = find("line-remove");
    EXPECT_EQ(remove && remove->get_mapped(), c.removeShown);
    if (c.removeShown) {
      EXPECT_FALSE(remove->get_sensitive()) << "disabled without a remove action";
    }
    EXPECT_EQ(find("line-more") != nullptr, c.layout == OrderLineRow::Layout::compact);
    EXPECT_EQ(find("line-divider") != nullptr, c.layout == OrderLineRow::Layout::compact);
    if (c.layout == OrderLineRow::Layout::wide) {
      // One line: the fixed columns share the description's top.
      int x = 0, y = 0, dx = 0, dy = 0;
      row.description().translate_coordinates(row, 0, 0, x, y);
      row.quantity().translate_coordinates(row, 0, 0, dx, dy);
      EXPECT_EQ(y, dy);
      EXPECT_EQ(row.quantity().get_allocated_width(), 90);
    }
    if (c.layout == OrderLineRow::Layout::middle) {
      int x = 0, y = 0, dx = 0, dy = 0;
      row.description().translate_coordinates(row, 0, 0, x, y);
      row.quantity().translate_coordinates(row, 0, 0, dx, dy);
      EXPECT_GT(dy, y) << "the parts under the description";
    }
  }
  // A remove action shows as a text button when compact and runs.
  page_.remove(*row_);
  OrderLineRow& removable = put(line, true);
  resize(599);
  ASSERT_EQ(removable.layout(), OrderLineRow::Layout::compact);
  auto* remove = dynamic_cast<Gtk::Button*>(find("line-remove"));
  ASSERT_NE(remove, nullptr);
  EXPECT_TRUE(remove->get_mapped());
  remove->clicked();
  EXPECT_EQ(removed_, 1);
  EXPECT_EQ(row_->description().text(), "Filtre") << "the fields keep their text across layouts";
}

}  // namespace
