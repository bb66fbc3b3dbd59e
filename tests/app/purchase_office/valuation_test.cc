// The stock valuation: its reading, what the search keeps and how full each bar is, the
// page at both sides of the compact width, and the screen's keys against the scripted
// backend.
#include <gtest/gtest.h>

#include <chrono>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <memory>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_shortcuts.h"
#include "data/office/stock_valuation.h"
#include "data/supply/supply_numbers.h"
#include "features/purchase_office/valuation_body.h"
#include "features/purchase_office/valuation_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::StockValuation;
using fw::Json;
using testsupport::LoopbackReply;

// One answer serves most of these tests, and its order matters because they read it by index: row
// 2 is worth 1500 against a parts total of 1000, row 3 is negative and row 4 has a text that is no
// number. Some figures come as texts, and m2 lacks its average cost and value, so the tolerant
// reading is exercised too.
const char* kValuation = R"({
  "totals": {"parts": 1000, "materials": "250", "all": 1250},
  "byCategory": [{"category": "part", "value": 500}, {"category": "tyre", "value": "12.5"},
                 {"category": "graphene", "value": 1500}, {"category": "fuel", "value": -20},
                 {"category": "lubricant", "value": "a lot"}],
  "materials": [{"id": "m1", "name": "Ciment CPJ", "unit": "t", "level": 12.5, "averageUnitCost": 14000, "value": 175000},
                {"id": "m2", "name": "Eau", "unit": "m3", "level": "85"}]})";

TEST(StockValuation, ReadsFiguresAndTexts) {
  const StockValuation v = StockValuation::fromJson(Json::parse(kValuation));
  EXPECT_EQ(v.partsTotal, 1000);
  EXPECT_EQ(v.materialsTotal, 250) << "a numeric text reads as its number";
  EXPECT_EQ(v.overallTotal, 1250);
  ASSERT_EQ(v.byCategory.size(), 5u);
  EXPECT_EQ(v.byCategory[1].value, 12.5);
  EXPECT_EQ(v.byCategory[4].value, 0) << "any other text counts 0";
  ASSERT_EQ(v.materials.size(), 2u);
  EXPECT_EQ(v.materials[0].averageUnitCost, 14000);
  EXPECT_FALSE(v.materials[1].averageUnitCost);
  EXPECT_EQ(v.materials[1].level, 85);
  EXPECT_EQ(v.materials[1].value, 0);
  EXPECT_EQ(StockValuation::fromJson(Json::parse("[1, 2]")), StockValuation{}) << "no object reads as empty";
}

// The fill is value over total, held between 0 and 1: 500 of 1000 gives 0.5, 1500 of 1000 stops at
// 1 and -20 stops at 0. A total of 0 or below gives 0 instead of a division.
TEST(StockValuation, BarsAreScaledToTheWholePartsTotal) {
  const struct {
    double value, total, fill;
  } cases[] = {{500, 1000, 0.5}, {1500, 1000, 1}, {-20, 1000, 0}, {500, 0, 0}, {500, -5, 0}, {0, 1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(app::office::categoryFill(c.value, c.total), c.fill) << c.value << "/" << c.total;
}

// Keeps only the raw category names, in order, so a failed comparison also shows a row out of
// place.
std::vector<std::string> categoriesOf(const std::vector<app::office::CategoryValue>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.category);
  return out;
}

TEST(StockValuation, TheSearchKeepsLabelsOfTheLanguage) {
  const StockValuation v = StockValuation::fromJson(Json::parse(kValuation));
  using Names = std::vector<std::string>;
  // Each row gives the language, the typed text, the categories kept and the number of materials
  // kept. " SPARE " finds the part row, so the search trims the text and ignores case.
  const struct {
    const char* language;
    const char* search;
    Names categories;
    std::size_t materials;
  } cases[] = {
      {"en", "", {"part", "tyre", "graphene", "fuel", "lubricant"}, 2},
      {"en", " SPARE ", {"part"}, 0},
      {"fr", "pièce", {"part"}, 0},
      {"fr", "spare", {}, 0},             // the English label is not searched in French
      {"en", "graph", {"graphene"}, 0},   // a category without a label by its raw value
      {"en", "ciment", {}, 1},
      {"en", "zzz", {}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(categoriesOf(app::office::shownCategories(v, c.language, c.search)), c.categories)
        << c.language << " '" << c.search << "'";
    EXPECT_EQ(app::office::shownMaterials(v, c.search).size(), c.materials) << c.search;
  }
}

// Holds the backend and router that the screen is built with. They are members of this class and
// so are destroyed before the PageWindow base; the destructor therefore calls close() first, while
// both still exist.
class ValuationRig : public ui_test::PageWindow {
 public:
  ValuationRig() {
    router = std::make_unique<fw::Router>(apptest::labelPages({"/supply/valuation"}, "/supply/valuation"));
    backend.hold({"stock.value.read"});
  }
  ~ValuationRig() { close(); }

  // Registers the answer before backend.script(), then shows the screen and returns it once its
  // body is up. The checks inside are EXPECT because ASSERT needs a function that returns void.
  app::office::OfficeValuationScreen& open(int width, const char* answer = kValuation) {
    backend.server.on("GET", apptest::SupplyBackend::api("/stock/valuation"), LoopbackReply::json(200, answer));
    backend.script();
    auto& screen =
        show(*Gtk::make_managed<app::office::OfficeValuationScreen>(backend.container(), *router), width, 800);
    window.resize(width, 800);
    // The layout is chosen by width, and 599 and 600 give different pages, so the window must have
    // exactly the asked width before anything is looked up. The repeated pumps let work queued by
    // one round run in the next.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20)));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    EXPECT_TRUE(waitShown("valuation-body"));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    return screen;
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  double fill(int index) {
    auto* bar = findAs<Gtk::LevelBar>("valuation-bar-" + std::to_string(index));
    // -1 lies outside the 0 to 1 of a real fill, so a missing bar fails the comparison.
    return bar ? bar->get_value() : -1;
  }
  // The names of the total cards in the order they stand.
  std::vector<std::string> totalsOrder() {
    std::vector<std::string> names;
    if (auto* box = findAs<Gtk::Box>("valuation-totals"))
      for (Gtk::Widget* child : box->get_children()) names.push_back(child->get_name());
    return names;
  }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
};

TEST(ValuationScreen, TotalsStayAndBarsKeepTheirScaleUnderTheSearch) {
  ValuationRig rig;
  auto& screen = rig.open(1000);
  EXPECT_EQ(rig.text("valuation-total-all-amount"), app::supply::formatDzd(1250));
  EXPECT_EQ(rig.fill(0), 0.5);
  EXPECT_EQ(rig.fill(2), 1) << "above the total: full";
  EXPECT_EQ(rig.fill(3), 0) << "negative: empty";
  EXPECT_EQ(rig.text("valuation-cell-m2-cost"), "—");
  EXPECT_EQ(rig.text("valuation-cell-m1-level"), "12.5 t");
  // The bar index counts the rows shown: after "graph" bar 0 belongs to graphene, 1500 over 1000,
  // held at 1, and bar 1 is gone.
  screen.searchField().set_text("graph");
  ui_test::pumpPending();
  EXPECT_EQ(rig.text("valuation-total-all-amount"), app::supply::formatDzd(1250));
  EXPECT_EQ(rig.text("valuation-total-parts-amount"), app::supply::formatDzd(1000));
  EXPECT_EQ(rig.fill(0), 1) << "the one row left is still measured against the whole parts total";
  EXPECT_FALSE(rig.find("valuation-bar-1"));
  EXPECT_TRUE(rig.shows("valuation-materials-none"));
  // only Ctrl+F, F5 and Ctrl+R
  auto& keys = screen.shortcuts();
  EXPECT_FALSE(keys.press(GDK_KEY_Escape, Gdk::ModifierType(0)));
  EXPECT_FALSE(keys.press(GDK_KEY_Down, Gdk::MOD1_MASK));
  EXPECT_FALSE(keys.press(GDK_KEY_n, Gdk::CONTROL_MASK));
  EXPECT_TRUE(keys.press(GDK_KEY_f, Gdk::CONTROL_MASK));
  // The count is taken before F5, so the wait below ends on a new request and not on the one made
  // when the screen opened.
  const auto before = rig.backend.server.requests().size();
  EXPECT_TRUE(keys.press(GDK_KEY_F5, Gdk::ModifierType(0)));
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.requests().size() > before; }));
  ASSERT_TRUE(rig.waitShown("valuation-body"));
  ui_test::pumpPending();
  EXPECT_EQ(screen.searchField().get_text(), "graph") << "the search survives a refresh";
  EXPECT_FALSE(rig.find("valuation-bar-1"));
}

// 599 and 600 are the two sides of the compact limit. Each block has its own rig, which is closed
// before the next one opens its window.
TEST(ValuationScreen, CompactAndWideLayouts) {
  {
    ValuationRig rig;
    rig.open(599);
    EXPECT_EQ(rig.totalsOrder(),
              (std::vector<std::string>{"valuation-total-all", "valuation-total-materials", "valuation-total-parts"}));
    EXPECT_TRUE(rig.findAs<Gtk::Frame>("valuation-material-m1")) << "cards";
    EXPECT_FALSE(rig.find("valuation-cell-m2-cost")) << "no average cost on its card";
    EXPECT_TRUE(rig.find("valuation-cell-m1-cost"));
    EXPECT_EQ(rig.text("office-note-text"), "Value = quantity in stock × average price.");
  }
  {
    ValuationRig rig;
    rig.open(600);
    EXPECT_EQ(rig.totalsOrder(),
              (std::vector<std::string>{"valuation-total-parts", "valuation-total-materials", "valuation-total-all"}));
    int w = 0, h = 0;
    rig.find("valuation-total-parts")->get_size_request(w, h);
    EXPECT_EQ(w, 260);
    // The same widget name is a Frame on the compact page and a Label in the table, so the type
    // asked for tells the layouts apart.
    EXPECT_TRUE(rig.findAs<Gtk::Label>("valuation-material-m1")) << "a table row";
    EXPECT_EQ(rig.text("office-note-text"), "Quantity on hand × weighted average unit cost, active items only.");
  }
  {
    ValuationRig rig;
    rig.open(1000, R"({"totals": {"parts": 0}, "byCategory": [{"category": "part", "value": 500}]})");
    EXPECT_EQ(rig.fill(0), 0) << "a parts total of 0 draws every bar empty";
    EXPECT_TRUE(rig.shows("valuation-materials-none"));
  }
}

}  // namespace
