// The stock list and item and the item's suppliers against the scripted backend under
// Xvfb: the search's wait, the low filter and rows, the item's facts and movements, its
// request shortcut, the suppliers panel by rights and answers, accepting an offer, and the
// comparison sheet.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "features/suppliers/item_suppliers_panel.h"
#include "features/suppliers/stock_screens.h"
#include "framework/ui/page_window.h"
#include "ui/find_widget.h"

namespace {

using app::suppliers::ItemSuppliersPanel;
using app::suppliers::StockItemScreen;
using app::suppliers::StockListScreen;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

// One item on each side of the rules under test. i1 has 2 on hand against a minimum of 6, so it is
// low, and it carries a sku and a location. i2 has no minimum, sku or location, and its category
// is one the item screen shows as the raw code. Several tests read these values back, so a change
// here moves their expected texts.
constexpr const char* kItems = R"({"items": [
    {"id": "i1", "name": "Filtre à huile", "sku": "F1", "location": "A1", "quantityOnHand": 2, "minQuantity": 6,
     "unit": "pcs", "category": "part"},
    {"id": "i2", "name": "Courroie", "quantityOnHand": 9, "unit": "pcs", "category": "drone_parts"}]})";

// Holds what a screen needs for one test: the scripted backend, a clock moved by hand, a router,
// and the window inherited from PageWindow. A test scripts its answers first, then shows a screen,
// waits for settled(), and reads widgets by name or the requests the server recorded.
class StockRig : public ui_test::PageWindow {
 public:
  // The default rights allow reading stock and purchasing and making a request, but not deciding
  // on offers. A test about rights passes its own set, which replaces this one entirely.
  explicit StockRig(std::set<std::string> rights = {"stock.read", "purchasing.read", "purchasing.request"})
      : backend(false) {
    // The rights are in place before a test builds any screen, so a screen sees the same set from
    // its first read on.
    backend.hold(std::move(rights));
    // These are the paths the tests navigate between, starting on the stock list. Tests check the
    // router's location, not what the target page shows.
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/stock", "/supply/stock/:id", "/supply/directory/:id", "/supply/requests/new"}, "/supply/stock"));
  }
  // Closing here matters for order: this body runs while the backend, clock and router that the
  // screens were given still exist. The base class's destructor would run only after those members
  // are gone.
  ~StockRig() { close(); }

  // Returns copies of the recorded requests in the server's order, so an index stays valid while
  // more arrive. The /api/v1 prefix is added here, so callers leave it out, and the path must
  // match exactly; the query is checked separately through rawQuery or queryValue.
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> list;
    for (const RecordedRequest& r : backend.server.requests())
      if (r.method == method && r.path == "/api/v1" + path) list.push_back(r);
    return list;
  }
  // Waits until the server has nothing waiting and none of the three loading widgets is found. A
  // widget the shown screen never makes counts as gone, so the same wait serves the list, the item
  // screen and the panel alone. It returns false when the wait runs out, which is why callers
  // assert it.
  bool settled() {
    return waitFor([&] {
      return backend.server.waitingCount() == 0 && !find("live-loading") && !find("item-suppliers-state") &&
             !find("stock-item-movements-state");
    });
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    // The marker tells a label that is missing, or a widget of another type, from a label whose
    // text is empty.
    return label ? label->get_text().raw() : "<none>";
  }
  bool has(const std::string& name) { return find(name) != nullptr; }
  // The text with its markup, as the list draws its rows.
  std::string markup(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    // get_label() keeps the markup tags that get_text() strips, and the colour of a low quantity
    // stands in those tags.
    return label ? label->get_label().raw() : "";
  }
  // Gives the text colour GTK resolves for the widget in its current state, written as rgb(). The
  // red that the list writes as #DC3545 therefore reads rgb(220,53,69) here. A missing widget
  // gives an empty string.
  std::string css(const std::string& name) {
    auto* widget = find(name);
    if (!widget) return "";
    std::string all;
    // The fixed style of a label carries its colour.
    auto context = widget->get_style_context();
    Gdk::RGBA color = context->get_color(context->get_state());
    all = color.to_string();
    return all;
  }

  apptest::OfficeBackend backend;
  // Time for the search delay passes only through advance(), so tests can stand one millisecond
  // before a timer is due without really waiting.
  sync_testing::ManualClock clock;
  std::unique_ptr<fw::Router> router;
};

TEST(StockListScreen, SearchWaitsForTheLastLetterAndTheChipAppliesAtOnce) {
  StockRig rig;
  // The filtered read gets an empty list on purpose, so that pressing the chip later leads to the
  // message for no match.
  rig.backend.server.on("GET", rig.backend.api("/stock/items"), [](const RecordedRequest& r) {
    if (r.queryValue("low") == "true") return LoopbackReply::json(200, R"({"items": []})");
    return LoopbackReply::json(200, kItems);
  });
  auto& screen =
      rig.show(*Gtk::make_managed<StockListScreen>(rig.backend.container(), *rig.router, rig.clock.timers()), 900, 700);
  ASSERT_TRUE(rig.settled());
  ASSERT_EQ(rig.requests("GET", "/stock/items").size(), 1u);
  // The whole query is compared, so the order of parameters counts too. The first read sends
  // neither a search text nor the low filter.
  EXPECT_EQ(rig.requests("GET", "/stock/items")[0].rawQuery, "orgId=org-1&active=true");
  // A low item in red with its word; an item without sku or location has one line.
  EXPECT_EQ(rig.text("stock-i1-line2"), "F1 \u00B7 Location A1");
  EXPECT_EQ(rig.text("stock-i1-low"), "Low");
  EXPECT_NE(rig.markup("stock-i1-qty").find("#DC3545"), std::string::npos);
  EXPECT_EQ(rig.markup("stock-i2-qty").find("#DC3545"), std::string::npos);
  EXPECT_FALSE(rig.has("stock-i2-line2"));
  EXPECT_FALSE(rig.has("stock-i2-low"));

  // Each text restarts the delay of 350 ms. The steps of 200 ms are shorter than that, so no timer
  // comes due between the letters; a timer that was not restarted would fire 350 ms after the
  // first letter, inside this loop. The last pass already leaves 200 ms behind the final text.
  for (const char* typed : {"f", "fi", " fil "}) {
    screen.search().setText(typed);
    rig.clock.advance(200ms);
  }
  // 200 ms from the loop and 149 here make 349, one short of the delay. The next advance of 1 ms
  // brings the timer due.
  rig.clock.advance(149ms);
  ui_test::pumpPending();
  EXPECT_EQ(rig.requests("GET", "/stock/items").size(), 1u) << "349 ms after the last letter";
  rig.clock.advance(1ms);
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("GET", "/stock/items").size() == 2; }));
  // The text was typed with a space on either side; the query carries it trimmed.
  EXPECT_EQ(rig.requests("GET", "/stock/items")[1].queryValue("q"), "fil");
  ASSERT_TRUE(rig.settled());

  // The chip at once; clearing at once; nothing low says there is no match.
  ASSERT_TRUE(rig.press("stock-low-only"));
  // The clock is not advanced between the press and this read, so the read cannot have come from a
  // timer. The same holds for the clear button below.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("GET", "/stock/items").size() == 3; }));
  ASSERT_TRUE(rig.press("stock-search-clear"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("GET", "/stock/items").size() == 4; }));
  // Clearing drops the search text but keeps the low filter, so q is gone and low=true remains.
  EXPECT_EQ(rig.requests("GET", "/stock/items")[3].rawQuery, "orgId=org-1&low=true&active=true");
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.text("supply-empty-message"), "No item matches.");
  // Clearing must not leave a delayed search behind either, or a further read would follow once
  // the time passed.
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
  // A row opens its item.
  ASSERT_TRUE(rig.press("stock-low-only"));
  // The chip was pressed a second time to lift the low filter, because the filtered answer has no
  // rows to press.
  ASSERT_TRUE(rig.press("stock-i1"));
  EXPECT_EQ(rig.router->location().path(), "/supply/stock/i1");
}

// The rows of the items shown, by id, in the order of the list.
std::vector<std::string> stockRowsShown(StockRig& rig) {
  std::vector<std::string> ids;
  auto* rows = rig.findAs<Gtk::ScrolledWindow>("stock-list-rows");
  if (!rows) return ids;
  // Visits a widget before its children, in the order the containers list them, which is what lets
  // the result stand for the order of the list.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    const std::string name = widget.get_name();
    // Labels inside a row share its prefix, such as stock-i1-qty, so only buttons count as rows.
    // Dropping the six characters of "stock-" turns stock-i12 into i12. The prefix test also means
    // that just ids beginning with i are seen.
    if (name.rfind("stock-i", 0) == 0 && dynamic_cast<Gtk::Button*>(&widget)) ids.push_back(name.substr(6));
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children()) walk(*child);
  };
  walk(*rows);
  return ids;
}

// A big store opens with its first rows only; the others are made as the list scrolls
// down to them, in the list's order, until every item has its row.
TEST(StockListScreen, ABigStoreMakesItsRowsAsTheListScrolls) {
  StockRig rig;
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < 150; ++i)
    items.push_back({{"id", "i" + std::to_string(i)},
                     {"name", "Article " + std::to_string(i)},
                     {"sku", "R"},
                     {"quantityOnHand", 3},
                     {"unit", "pcs"}});
  rig.backend.server.on("GET", rig.backend.api("/stock/items"),
                        LoopbackReply::json(200, nlohmann::json{{"items", items}}.dump()));
  rig.show(*Gtk::make_managed<StockListScreen>(rig.backend.container(), *rig.router, rig.clock.timers()), 900, 700);
  // Waits for the first rows, then runs the pending work, so that the count taken next is the one
  // the list rests at before any scrolling.
  ASSERT_TRUE(rig.waitFor([&] { return !stockRowsShown(rig).empty(); }));
  ui_test::pumpPending();
  const std::size_t first = stockRowsShown(rig).size();
  EXPECT_LT(first, 150u) << "not every row at once";
  auto* scroller = rig.findAs<Gtk::ScrolledWindow>("stock-list-rows");
  ASSERT_TRUE(scroller);
  // The bottom is worked out afresh on every try, because the upper bound grows as rows are added.
  // A single jump would reach only the end of the rows made so far.
  ASSERT_TRUE(rig.waitFor([&] {
    auto adjustment = scroller->get_vadjustment();
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    return stockRowsShown(rig).size() == 150u;
  }));
  const auto ids = stockRowsShown(rig);
  // With exactly 150 ids, each matching its index, no row can be missing, doubled or out of place.
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], "i" + std::to_string(i));
  EXPECT_EQ(rig.text("stock-i149-name"), "Article 149");
}

TEST(StockListScreen, ATimerAfterTheCloseDoesNothing) {
  StockRig rig;
  rig.backend.server.on("GET", rig.backend.api("/stock/items"), LoopbackReply::json(200, kItems));
  auto& screen =
      rig.show(*Gtk::make_managed<StockListScreen>(rig.backend.container(), *rig.router, rig.clock.timers()), 900, 700);
  ASSERT_TRUE(rig.settled());
  // Typing starts the delayed search, and the next line replaces the screen before the delay has
  // passed. The advance of one second is well beyond 350 ms, so a timer that outlived the screen
  // would come due and could send a second read.
  screen.search().setText("abc");
  rig.show(*Gtk::make_managed<Gtk::Label>("gone"), 900, 700);
  rig.clock.advance(1s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.requests("GET", "/stock/items").size(), 1u);
}

TEST(StockRequestLine, PrefillsTheQuantityAndType) {
  struct Case {
    std::optional<double> minimum;
    std::optional<double> reorder;
    std::string category;
    double quantity;
    std::string type;
  };
  // The rows fix the order of choice for the quantity. A reorder quantity wins, so 10 is taken
  // over a minimum of 4; without one the minimum is doubled, 4 giving 8; with no minimum, or a
  // minimum of 0, the line asks for 1 rather than nothing. The category fuel is kept as the type,
  // while tyre falls back to part.
  for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, "part", 1, "part"},
                                         {4, std::nullopt, "fuel", 8, "fuel"},
                                         {0, std::nullopt, "tyre", 1, "part"},
                                         {4, 10, "part", 10, "part"}}) {
    app::supply::StockItem item;
    item.id = "i1";
    item.name = "Gasoil";
    item.unit = "L";
    item.category = c.category;
    item.minQuantity = c.minimum;
    item.reorderQuantity = c.reorder;
    const app::supply::RequestDraftLine line = app::suppliers::requestLineFor(item);
    EXPECT_EQ(line.quantity, c.quantity);
    EXPECT_EQ(line.itemType, c.type);
    EXPECT_EQ(line.unit, "L");
    EXPECT_EQ(line.stockItemId, "i1");
    EXPECT_EQ(line.description, "Gasoil");
    // Without an average cost the estimate stays unset, which differs from an estimate of zero.
    EXPECT_EQ(line.estimatedUnitPrice, std::nullopt);
  }
}

TEST(StockRequestLine, EstimatesTheLineAtTheItemsAverageCost) {
  app::supply::StockItem item;
  item.id = "i1";
  item.name = "Filtre à air";
  item.unit = "pcs";
  item.reorderQuantity = 12;
  item.averageUnitCost = 1850;
  const app::supply::RequestDraftLine line = app::suppliers::requestLineFor(item);
  // The average cost is carried over as a price per unit, and the total multiplies it by the
  // quantity: 12 at 1850 make 22200.
  EXPECT_EQ(line.estimatedUnitPrice, 1850);
  EXPECT_EQ(app::supply::requestDraftTotal({line}), 12 * 1850);
}

TEST(StockItemScreen, FactsMovementsAndTheShortcut) {
  StockRig rig;
  // The item's facts come from this list answer. A read of a single item has no answer of its own
  // here and would meet the 404 below.
  rig.backend.server.on("GET", rig.backend.api("/stock/items"), LoopbackReply::json(200, kItems));
  // Each movement stands for one rule: a negative issue, a zero count, a kind without a
  // translation, and the two plain directions.
  rig.backend.server.on("GET", rig.backend.api("/stock/items/i2/movements"), LoopbackReply::json(200, R"({"movements": [
      {"kind": "issue", "quantity": -3, "quantityAfter": 6, "workOrderCode": "OT-7", "createdByName": "Nadia"},
      {"kind": "count", "quantity": 0},
      {"kind": "transfer_in", "quantity": 4},
      {"kind": "out", "quantity": -2}, {"kind": "in", "quantity": 5}]})"));
  rig.backend.server.on("GET", rig.backend.api("/stock/items/i1/movements"), LoopbackReply::json(500, "{}"));
  // The item's suppliers have no answer of their own, so their read ends here too, and the panel
  // is expected to show its empty text rather than an error.
  rig.backend.server.on("GET", "/api/v1/stock/items/*", LoopbackReply::json(404, "{}"));
  rig.show(*Gtk::make_managed<StockItemScreen>(rig.backend.container(), *rig.router, "i2"), 900, 900);
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.text("stock-item-fact-supCategory-value"), "drone_parts") << "a new category, raw";
  // A missing location keeps its line with a dash, while a missing sku has no line at all.
  EXPECT_EQ(rig.text("stock-item-fact-supLocation-value"), "\u2014");
  EXPECT_FALSE(rig.has("stock-item-fact-supSku"));
  EXPECT_FALSE(rig.has("stock-item-low"));
  EXPECT_EQ(rig.text("stock-movement-0-qty"), "-3 pcs");
  EXPECT_TRUE(rig.has("stock-movement-0-out"));
  EXPECT_EQ(rig.text("stock-movement-0-after"), "\u2192 6");
  EXPECT_EQ(rig.text("stock-movement-0-title"), "Issued to a work order");
  // Zero is written with a plus sign and marked as incoming, so only the negative quantities here
  // count as going out.
  EXPECT_EQ(rig.text("stock-movement-1-qty"), "+0 pcs");
  EXPECT_TRUE(rig.has("stock-movement-1-in"));
  // A kind the client has no words for is shown as the server sent it.
  EXPECT_EQ(rig.text("stock-movement-2-title"), "transfer_in");
  // The plain directions the server also sends are words, never the codes.
  EXPECT_EQ(rig.text("stock-movement-3-title"), "Stock out");
  EXPECT_EQ(rig.text("stock-movement-4-title"), "Stock in");
  // The panel is empty for an item the server has no suppliers for.
  EXPECT_EQ(rig.text("supDirItemPanelEmpty"), "No supplier on file for this item");
  // In French the quantities keep their unit in French words.
  rig.backend.setLanguage("fr");
  // The title is awaited first, as the sign that the new language has reached the screen; only
  // then are the quantities read. English is restored the same way, ahead of the steps that
  // follow.
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("stock-movement-3-title") == "Sortie de stock"; }));
  EXPECT_EQ(rig.text("stock-movement-0-qty"), "-3 pc");
  EXPECT_EQ(rig.text("stock-movement-4-qty"), "+5 pc");
  rig.backend.setLanguage("en");
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("stock-movement-3-title") == "Stock out"; }));
  // The shortcut opens the form with the line.
  ASSERT_TRUE(rig.press("stock-item-request"));
  EXPECT_EQ(rig.router->location().path(), "/supply/requests/new");
  // The draft line travels as the route's extra data. The pointer is null when the route carries
  // no such line, hence the check before it is read.
  const auto* extra = rig.router->stack().top().match.extra<app::supply::RequestDraftLine>();
  ASSERT_NE(extra, nullptr);
  // i2 has neither a reorder quantity nor a minimum, so the draft asks for 1.
  EXPECT_EQ(extra->quantity, 1);

  // A low item; a failed movements load shows only its text.
  rig.show(*Gtk::make_managed<StockItemScreen>(rig.backend.container(), *rig.router, "i1"), 900, 900);
  ASSERT_TRUE(rig.settled());
  EXPECT_TRUE(rig.has("stock-item-low"));
  EXPECT_EQ(rig.css("stock-item-qty"), "rgb(220,53,69)");
  EXPECT_TRUE(rig.has("stock-item-movements-error"));
  EXPECT_FALSE(rig.has("stock-movement-0"));
  // The failed read takes away only the movements; the item itself, read from the list, stays on
  // screen.
  EXPECT_TRUE(rig.has("stock-item-name"));

  // An id outside the active list.
  rig.show(*Gtk::make_managed<StockItemScreen>(rig.backend.container(), *rig.router, "i9"), 900, 900);
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.text("supply-empty-message"), "Not found, or not available yet.");
}

TEST(StockItemScreen, NoShortcutWithoutTheForm) {
  StockRig rig({"stock.read"});
  rig.backend.server.on("GET", rig.backend.api("/stock/items"), LoopbackReply::json(200, kItems));
  // This answer would also serve a read of the suppliers, so such a read would go unnoticed on
  // screen. The check at the end of the test therefore counts the requests.
  rig.backend.server.on("GET", "/api/v1/stock/items/*", LoopbackReply::json(200, R"({"movements": []})"));
  rig.show(*Gtk::make_managed<StockItemScreen>(rig.backend.container(), *rig.router, "i2"), 900, 900);
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.text("supNoMovements"), "No movement yet.");
  EXPECT_FALSE(rig.has("stock-item-request"));
  // Nor a panel without the right to read purchasing, and no read of it.
  auto* panel = rig.findAs<ItemSuppliersPanel>("item-suppliers-panel");
  // The panel is still part of the screen without the right; it is hidden, not left out.
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->get_visible());
  EXPECT_TRUE(rig.requests("GET", "/stock/items/i2/suppliers").empty());
}

// Atlas has an open offer at 900 and an accepted one at 850, both above its recorded lowest price
// of 800. The second supplier has a rejected offer at 690, below its lowest of 700. Tell has no
// price of any kind. q1 is the only offer still open, so it alone can be accepted.
constexpr const char* kTrade = R"({
  "suppliers": [{"supplierId": "s1", "name": "Atlas", "isPreferred": true, "lowestPrice": 800, "purchaseCount": 0,
                 "averagePrice": 950, "phone": "021", "leadTimeDays": 3, "rating": 4.25},
                {"supplierId": "s2", "name": "Béton Plus", "lowestPrice": 700, "purchaseCount": 2,
                 "averagePrice": 720, "lastPaidPrice": 710},
                {"supplierId": "s3", "name": "Tell"}],
  "offers": [{"quoteId": "q1", "supplierId": "s1", "supplierName": "Atlas", "quantity": 2, "unit": "pcs",
              "unitPrice": 900, "status": "RECEIVED"},
             {"quoteId": "q2", "supplierId": "s1", "supplierName": "Atlas", "quantity": 1, "unitPrice": 850,
              "status": "ACCEPTED"},
             {"quoteId": "q3", "supplierId": "s2", "supplierName": "Béton Plus", "quantity": 5,
              "unitPrice": 690, "status": "REJECTED"}]})";

TEST(ItemSuppliersPanel, RightsAndAnswersDecideWhatShows) {
  struct Case {
    const char* name;
    std::set<std::string> held;
    const char* answer;
    bool suppliers;
    bool summary;
    bool open;
    bool empty;
  };
  // The summary and the compare button depend on offers, not on suppliers, as the third and fourth
  // cases show from either side. Either of the two manage rights opens the offers for accepting;
  // with reading alone the open offer is not listed, though the summary still is. An offer without
  // a status counts as open.
  const std::vector<Case> cases{
      {"read alone", {"purchasing.read"}, kTrade, true, true, false, false},
      {"decides", {"purchasing.read", "purchasing.quotes.manage"}, kTrade, true, true, true, false},
      {"offers without suppliers",
       {"purchasing.read", "purchasing.manage"},
       R"({"offers": [{"quoteId": "q1", "supplierId": "s1", "supplierName": "Atlas", "quantity": 1, "unitPrice": 5}]})",
       false,
       true,
       true,
       false},
      {"no offers",
       {"purchasing.read", "purchasing.manage"},
       R"({"suppliers": [{"supplierId": "s3", "name": "Tell"}]})",
       true,
       false,
       false,
       false},
      {"nothing", {"purchasing.read"}, "{}", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own rig, because the rights are set when the rig is built.
    StockRig rig(c.held);
    rig.backend.server.on("GET", rig.backend.api("/stock/items/i1/suppliers"), LoopbackReply::json(200, c.answer));
    rig.show(*Gtk::make_managed<ItemSuppliersPanel>(rig.backend.container(), *rig.router, "i1"), 900, 700);
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.has("item-supplier-s1") || rig.has("item-supplier-s3"), c.suppliers);
    EXPECT_EQ(rig.has("item-suppliers-summary"), c.summary);
    EXPECT_EQ(rig.has("supDirCompare"), c.summary);
    EXPECT_EQ(rig.has("item-offer-q1"), c.open);
    EXPECT_EQ(rig.has("supDirItemAccept-q1"), c.open);
    EXPECT_EQ(rig.has("item-suppliers-hint"), c.open);
    EXPECT_EQ(rig.has("supDirItemPanelEmpty"), c.empty);
  }
}

TEST(ItemSuppliersPanel, BestPricesAverageLinesAndAccepting) {
  StockRig rig({"purchasing.read", "purchasing.manage"});
  bool accepted = false;
  rig.backend.server.on("GET", rig.backend.api("/stock/items/i1/suppliers"), [&](const RecordedRequest&) {
    std::string answer = kTrade;
    // The server's state is played by the flag: once the offer has been posted as accepted, later
    // reads report it so. The length 10 is the word with its two quotes, and the first match is
    // q1's status.
    if (accepted) answer.replace(answer.find("\"RECEIVED\""), 10, "\"ACCEPTED\"");
    return LoopbackReply::json(200, answer);
  });
  rig.backend.server.on("POST", rig.backend.api("/purchasing/offers/q1/status"), [&](const RecordedRequest&) {
    accepted = true;
    return LoopbackReply::json(200, "{}");
  });
  rig.show(*Gtk::make_managed<ItemSuppliersPanel>(rig.backend.container(), *rig.router, "i1"), 900, 700);
  ASSERT_TRUE(rig.settled());
  // Offers at 900 and 850 beat a lowest price of 800; a rejected but priced offer beats
  // the lowest price; nothing priced is a dash.
  EXPECT_EQ(rig.text("item-supplier-s1-price"), "850 DA");
  EXPECT_EQ(rig.text("item-supplier-s2-price"), "690 DA");
  EXPECT_EQ(rig.text("item-supplier-s3-price"), "\u2014");
  // Atlas does carry an average price of 950, but its purchase count is 0, so the figure is left
  // out. The other supplier has two purchases and shows its average.
  EXPECT_FALSE(rig.has("item-supplier-s1-average")) << "no purchase, no average";
  EXPECT_EQ(rig.text("item-supplier-s2-average"), "avg 720 DA \u00B7 last buy 710 DA");
  // The rating of 4.25 is rounded up at the half. That value is exact in binary, so printf with
  // one decimal would round it to the even digit and give 4.2.
  EXPECT_EQ(rig.text("item-supplier-s1-subtitle"), "021 \u00B7 Lead time 3 days \u00B7 \u2605 4.3");
  EXPECT_TRUE(rig.has("item-supplier-s1-star"));
  EXPECT_TRUE(rig.has("item-supplier-s3-truck"));
  // The client's summary counts every offer, whatever its status.
  EXPECT_EQ(rig.text("item-suppliers-summary").substr(0, 24), "3 offers from 2 supplier");

  ASSERT_TRUE(rig.press("supDirItemAccept-q1"));
  // A second read after the post shows that the panel takes the new state from the server.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("GET", "/stock/items/i1/suppliers").size() == 2; }));
  ASSERT_TRUE(rig.settled());
  // Both sides are parsed so that spacing does not matter, while an extra field in the body would
  // still fail.
  EXPECT_EQ(nlohmann::json::parse(rig.requests("POST", "/purchasing/offers/q1/status")[0].body),
            nlohmann::json::parse(R"({"status": "ACCEPTED"})"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.has("item-offer-q1"); }));
  EXPECT_FALSE(rig.has("item-suppliers-hint"));
  // The refresh button reads again.
  ASSERT_TRUE(rig.press("supDirItemRefresh"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.requests("GET", "/stock/items/i1/suppliers").size() == 3; }));
  // Lets the refresh finish before the rig closes its window.
  rig.settled();
}

TEST(OfferComparisonSheet, TheServersSummaryAndOrder) {
  StockRig rig({"purchasing.read"});
  rig.backend.server.on("GET", rig.backend.api("/stock/items/i1/suppliers"), LoopbackReply::json(200, kTrade));
  // This answer differs from the panel's data on purpose: 2 offers from 1 supplier instead of 3
  // from 2. A sheet that worked out its summary from the panel's offers would show other figures.
  rig.backend.server.on("GET", rig.backend.api("/purchasing/offers"), LoopbackReply::json(200, R"({
      "offers": [{"quoteId": "q2", "supplierId": "s1", "supplierName": "Atlas", "quantity": 1, "unitPrice": 850},
                 {"quoteId": "q1", "supplierId": "s1", "supplierName": "Atlas", "quantity": 2, "unit": "pcs",
                  "unitPrice": 900, "validUntil": "2025-05-01T00:00:00"}],
      "summary": {"offerCount": 2, "supplierCount": 1, "lowest": 850, "average": 875, "spread": 50}})"));
  rig.show(*Gtk::make_managed<ItemSuppliersPanel>(rig.backend.container(), *rig.router, "i1"), 900, 700);
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.press("supDirCompare"));
  ASSERT_TRUE(rig.waitShown("offer-comparison-summary"));
  const auto asked = rig.requests("GET", "/purchasing/offers");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rawQuery, "orgId=org-1&stockItemId=i1&validOnly=1&limit=50");
  EXPECT_EQ(rig.text("offer-comparison-summary"),
            "2 offers from 1 suppliers \u00B7 lowest 850 DA \u00B7 avg 875 DA \u00B7 spread 50 DA");
  EXPECT_NE(rig.text("offer-comparison-summary"), rig.text("item-suppliers-summary"));
  // Without a unit the quantity stands alone, and a missing end date becomes a dash.
  EXPECT_EQ(rig.text("offer-comparison-q2-subtitle"), "1 \u00B7 Valid until \u2014");
  // The date is written day first, between a left-to-right isolate and its closing mark, so its
  // digits keep their order inside right-to-left text.
  EXPECT_EQ(rig.text("offer-comparison-q1-subtitle"), "2 pcs \u00B7 Valid until \u206601/05/2025\u2069");
  // A row opens the supplier, the sheet out of the way; back on the item (its page shown
  // again), the sheet comes back with a fresh read.
  ASSERT_TRUE(rig.press("offer-comparison-q2"));
  EXPECT_EQ(rig.router->location().path(), "/supply/directory/s1");
  EXPECT_TRUE(rig.waitFor([&] { return !rig.find("offer-comparison"); }));
  auto* panel = rig.findAs<ItemSuppliersPanel>("item-suppliers-panel");
  // The panel sits in the rig's window, not on a page of the router, so navigating does not hide
  // it. Hiding and showing its parent by hand plays the part of the page being covered and coming
  // back.
  panel->get_parent()->hide();
  rig.router->pop();
  panel->get_parent()->show();
  EXPECT_TRUE(rig.waitShown("offer-comparison-summary"));
  // The second request proves that the returning sheet does not reuse its earlier answer.
  EXPECT_EQ(rig.requests("GET", "/purchasing/offers").size(), 2u);
}

}  // namespace
