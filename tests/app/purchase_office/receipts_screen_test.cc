// The goods receipts register and the detail of one receipt under Xvfb against the
// scripted backend over a real store: where a receipt opens at each width, the keys, the
// saved copy, the ways to the check and to the order, and how the lines read.
#include <gtest/gtest.h>

#include <chrono>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <memory>
#include <set>
#include <string>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_filter.h"
#include "components/office/office_shortcuts.h"
#include "components/office/section_title.h"
#include "data/office/office_providers.h"
#include "features/purchase_office/receipt_detail_pane.h"
#include "features/purchase_office/receipts_screen.h"
#include "framework/ui/finalised.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

// Three receipts, one for each state the tests need. The first waits for its check and has an
// order id with a slash in it; the second is checked, with no number and no order, one reason
// given as a code and one as free text; the third is accepted and has no lines.
const char* kReceipts = R"({"receipts": [
  {"id": "g1", "number": "BR-1", "status": "pending_check", "orderId": "o/1", "orderNumber": "BC-1",
   "supplierName": "Atlas", "deliveryNoteRef": "BL 8812", "receivedAt": "2026-03-05T07:04:00",
   "lines": [{"id": "l1", "description": "Filtre", "unit": "kg", "quantityReceived": 10}]},
  {"id": "g2", "number": "", "status": "partially_accepted", "supplierName": "Sud",
   "lines": [{"id": "l1", "description": "Filtre", "unit": "kg", "quantityReceived": 10, "quantityAccepted": 7,
              "rejectionReason": "damaged"},
             {"id": "l2", "description": "Courroie", "unit": "pcs", "quantityReceived": 2, "quantityAccepted": 1,
              "rejectionReason": "Carton mouillé"}]},
  {"id": "g3", "number": "BR-3", "status": "accepted", "lines": []}]})";

// The receipt of that id out of the list, as the server answers one receipt.
LoopbackReply oneReceipt(const testsupport::RecordedRequest& request) {
  // Takes what follows the last slash, so a path ending in "/receipts/g2" gives "g2".
  const std::string id = request.path.substr(request.path.rfind('/') + 1);
  const Json all = Json::parse(kReceipts);
  for (const Json& row : all["receipts"])
    if (row["id"] == id) return LoopbackReply::json(200, Json{{"receipt", row}}.dump());
  // An id that is not in the list gets a 404.
  return LoopbackReply::json(404, R"({"error": "not_found"})");
}

// A window, a scripted backend and a router for one test. Set language, rights, organisation and
// any special replies first, then call script(), then open() for the register or pane() for a
// single receipt. The widgets are given the router and the backend's container by reference, so
// both have to outlive them. The router draws nothing here: a test reads its location or its stack
// to see where a press led.
class ReceiptsRig : public ui_test::PageWindow {
 public:
  ReceiptsRig() {
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/receipts", "/supply/receive", "/supply/check/:receiptId", "/supply/orders", "/supply/orders/:id"},
        "/supply/receipts"));
    // The default is a storekeeper who may also read purchases. A later call to hold() replaces
    // these rights, which is how the tests take one away.
    backend.hold({"stock.manage", "purchasing.read"});
  }
  // Closes the window while the router and backend still exist. Members are destroyed before the
  // base class, so leaving it to the base would let widgets outlive what they refer to.
  ~ReceiptsRig() { close(); }

  // Registers the normal replies. A test that wants a dropped or held reply registers its own
  // before calling this, and relies on the earlier registration winning.
  void script() {
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts"), LoopbackReply::json(200, kReceipts));
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts/*"), oneReceipt);
    backend.script();
  }

  // Returns once the rows, the empty view or the error view is showing, so the same call serves
  // tests where loading fails. Passing an id opens the register on that receipt.
  app::office::OfficeReceiptsScreen& open(int width, std::optional<std::string> id = std::nullopt) {
    auto& screen = show(*Gtk::make_managed<app::office::OfficeReceiptsScreen>(backend.container(), *router, id), width,
                        800);
    resizeTo(width);
    EXPECT_TRUE(waitFor(
        [&] { return shows("office-receipts-rows") || shows("office-receipts-empty") || shows("supply-error"); }));
    return screen;
  }
  // Shows the detail alone, without the register around it, and waits until the receipt's number
  // label is there. At the default 1000 pixels its lines form a table.
  app::office::ReceiptDetailPane& pane(const std::string& id, int width = 1000) {
    auto& pane = show(*Gtk::make_managed<app::office::ReceiptDetailPane>(backend.container(), *router, id), width, 800);
    resizeTo(width);
    EXPECT_TRUE(waitShown("receipt-pane-number"));
    return pane;
  }
  // Returns void because ASSERT_TRUE can only be used in such a function. When it fails it leaves
  // this function only, and the calling test carries on.
  void resizeTo(int width) {
    window.resize(width, 800);
    // A resize is only a request to the window system, so the width is polled until the window
    // really has it.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20))) << width;
    // Changing layout can queue further work, so pending events are run several times before a
    // test looks at the widgets.
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    // The marker tells a missing label from one that is there but empty.
    return label ? label->get_text().raw() : "<none>";
  }
  bool detachedOnTop() const { return router->stack().top().kind == fw::RoutePage::Kind::detached; }
  // The pane of the pushed page, built as the window would build it.
  Gtk::Widget* pushedPage() {
    // Null when the top of the stack is not a detached page. Otherwise each call runs the page's
    // builder again, so call it once and keep the pointer.
    if (!detachedOnTop()) return nullptr;
    return router->stack().top().builder(*router, router->stack().top().match);
  }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
};

const Gdk::ModifierType kAlt = Gdk::MOD1_MASK;

// The widths sit on both sides of the two limits, 600 and 900. Below 600 the action is a main
// button and the receipt is pushed with cards; from 600 the action moves to the app bar and the
// pushed receipt has a table; from 900 the receipt opens beside the list, where it uses cards
// again.
TEST(OfficeReceipts, WhereAReceiptOpensAtEachWidth) {
  const struct {
    int width;
    bool beside;
    bool table;
  } cases[] = {{599, false, false}, {600, false, true}, {899, false, true}, {900, true, true}};
  for (const auto& c : cases) {
    // A new rig for each width, so no selection or pushed page carries over from the case before.
    ReceiptsRig rig;
    rig.script();
    auto& screen = rig.open(c.width);
    EXPECT_EQ(rig.shows("office-appbar-action"), c.width >= 600) << c.width;
    EXPECT_EQ(rig.shows("office-main-button"), c.width < 600) << c.width;
    EXPECT_EQ(rig.shows("office-shortcuts-hint"), c.width >= 600) << c.width;
    ASSERT_TRUE(rig.press("office-receipts-row-g1"));
    if (c.beside) {
      EXPECT_EQ(screen.selected(), "g1");
      EXPECT_FALSE(rig.detachedOnTop());
      ASSERT_TRUE(rig.waitShown("receipt-pane-number"));
      auto* row = rig.find("office-receipts-row-g1");
      ASSERT_TRUE(row);
      EXPECT_TRUE(row->get_style_context()->has_class("office-row-selected"));
      EXPECT_EQ(rig.shows("receipt-pane-table"), c.table);
      // Escape leaves only the list
      EXPECT_TRUE(screen.shortcuts().press(GDK_KEY_Escape, Gdk::ModifierType(0)));
      ui_test::pumpPending();
      EXPECT_FALSE(screen.selected());
      EXPECT_FALSE(rig.find("receipt-pane"));
      EXPECT_TRUE(rig.shows("office-nothing-selected"));
    } else {
      EXPECT_FALSE(screen.selected()) << "a pushed page leaves the selection as it was";
      ASSERT_TRUE(rig.detachedOnTop()) << c.width;
      Gtk::Widget* page = rig.pushedPage();
      ASSERT_TRUE(page);
      // The rig has to place the pushed page in its own window by hand; until then, lookups by
      // name would not find it.
      rig.page.pack_start(*page, Gtk::PACK_EXPAND_WIDGET);
      page->show_all();
      ASSERT_TRUE(rig.waitShown("receipt-pane-number"));
      EXPECT_EQ(rig.text("office-detail-bar-title"), "BR-1");
      EXPECT_EQ(rig.shows("receipt-pane-table"), c.table) << c.width;
      EXPECT_EQ(rig.find("receipt-pane-card-l1") != nullptr, !c.table) << c.width;
    }
  }
}

// Opened from a tile over another page, the register's bar leads back to that page (before,
// its back button stayed hidden and the list trapped the user).
TEST(OfficeReceipts, OpenedOverAnotherPageItsBarLeadsBack) {
  ReceiptsRig rig;
  rig.script();
  // The orders page goes on top of the starting route, which gives the back button something to
  // pop. Opening the screen afterwards adds no route, so one click returns to /supply/receipts and
  // leaves nothing more to pop.
  rig.router->push("/supply/orders");
  ASSERT_TRUE(rig.router->canPop());
  rig.open(1000);
  auto* back = rig.findAs<Gtk::Button>("office-receipts-bar-back");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->get_visible());
  back->clicked();
  EXPECT_EQ(rig.router->location().path(), "/supply/receipts");
  EXPECT_FALSE(rig.router->canPop());
}

TEST(OfficeReceipts, StepsKeysAndTheRouteId) {
  ReceiptsRig rig;
  rig.script();
  auto& screen = rig.open(1000);
  auto& keys = screen.shortcuts();
  EXPECT_FALSE(keys.press(GDK_KEY_n, Gdk::CONTROL_MASK)) << "receiving is no Ctrl+N";
  EXPECT_TRUE(keys.press(GDK_KEY_Up, kAlt));
  EXPECT_EQ(screen.selected(), "g1") << "Alt+Up with nothing selected takes the first row";
  // Three steps down from g1 go to g2, then g3, then stay on g3: stepping does not wrap round.
  keys.press(GDK_KEY_Down, kAlt);
  keys.press(GDK_KEY_Down, kAlt);
  keys.press(GDK_KEY_Down, kAlt);
  EXPECT_EQ(screen.selected(), "g3") << "the last row stays";
  // a selected receipt filtered out stays selected; stepping starts again at the first row
  screen.setFilter("status", "pending_check");
  // Only g1 is waiting for its check. The selected g3 is no longer among the rows shown, so the
  // next step has no place to count from and takes the first row.
  EXPECT_EQ(screen.shownIds(), (std::vector<std::string>{"g1"}));
  EXPECT_EQ(screen.selected(), "g3");
  keys.press(GDK_KEY_Down, kAlt);
  EXPECT_EQ(screen.selected(), "g1");
  // the status filter's drop-down shows it
  auto* filter = rig.findAs<app::office::OfficeFilterBox>("office-receipts-status");
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->combo().get_active_text(), "To check");
  // a delivery-note number finds its receipt
  screen.setFilter("status", "");
  // Matches the delivery note "BL 8812" of g1, a number that appears in no other receipt.
  screen.setSearch("8812");
  EXPECT_EQ(screen.shownIds(), (std::vector<std::string>{"g1"}));
  screen.setSearch("nothing like it");
  EXPECT_TRUE(rig.shows("office-receipts-empty"));

  // a resize from wide to narrow keeps the selection, which shows again once wide
  rig.resizeTo(700);
  // At 700 there is no room for a pane beside the list, so it goes away while the selection is
  // kept for when the window is wide again.
  EXPECT_EQ(screen.selected(), "g1");
  EXPECT_FALSE(rig.shows("receipt-pane"));
  rig.resizeTo(1000);
  EXPECT_TRUE(rig.waitShown("receipt-pane"));

  // opened on one receipt: selected on a wide window, pushed with an empty title on a narrow one
  ReceiptsRig wide;
  wide.script();
  auto& onWide = wide.open(1000, "g2");
  EXPECT_EQ(onWide.selected(), "g2");
  EXPECT_TRUE(wide.waitShown("receipt-pane-number"));
  EXPECT_FALSE(wide.detachedOnTop());
  ReceiptsRig narrow;
  narrow.script();
  narrow.open(700, "g2");
  // The push can come after open() has returned, so it is waited for.
  ASSERT_TRUE(narrow.waitFor([&] { return narrow.detachedOnTop(); }));
  Gtk::Widget* page = narrow.pushedPage();
  ASSERT_TRUE(page);
  // The page is searched directly because it was never put in the window. Its title is empty since
  // only the id is known before the receipt has loaded.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title")->get_text(), "");
}

TEST(OfficeReceipts, ReceivingOnlyForAStorekeeperAndTheSavedCopy) {
  ReceiptsRig rig;
  // Without stock.manage the action is not built at all: find() must return nothing, even at a
  // width where a storekeeper has it in the app bar.
  rig.backend.hold({"purchasing.read"});
  rig.script();
  rig.open(1000);
  EXPECT_FALSE(rig.find("office-appbar-action"));
  EXPECT_FALSE(rig.find("office-main-button"));

  ReceiptsRig storekeeper;
  storekeeper.script();
  storekeeper.open(1000);
  ASSERT_TRUE(storekeeper.press("office-appbar-action-button"));
  EXPECT_EQ(storekeeper.router->location().path(), "/supply/receive");

  // the server out of reach: yesterday's copy under its banner
  ReceiptsRig offline;
  offline.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts"), LoopbackReply::dropped());
  // The saved copy holds the time it was taken and the server's reply in its usual shape, so the
  // same rows can be read from it.
  offline.backend.setMeta("office.cache.receipts",
                          Json{{"at", "2026-03-04T09:30:00Z"}, {"data", Json::parse(kReceipts)}}.dump());
  offline.backend.script();
  auto& fromCopy = offline.open(1000);
  ASSERT_TRUE(offline.waitShown("cached-banner"));
  // The day comes first: 2026-03-04 has to read 04/03/2026.
  EXPECT_NE(offline.text("cached-banner-text").find("04/03/2026"), std::string::npos) << offline.text("cached-banner-text");
  EXPECT_EQ(fromCopy.shownIds().size(), 3u);

  // a missing endpoint says so
  ReceiptsRig missing;
  missing.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts"),
                            LoopbackReply::json(404, R"({"error": "not_found"})"));
  missing.backend.script();
  missing.open(1000);
  ASSERT_TRUE(missing.waitShown("supply-error"));
  // A 404 on the list gets a message of its own, and not the empty view, which would suggest that
  // there are no receipts.
  EXPECT_EQ(missing.text("supply-error-message"), "This feature is not available on the server yet.");
}

TEST(ReceiptPane, FactsActionsAndLines) {
  ReceiptsRig rig;
  rig.script();
  // The line of g1 has no accepted quantity yet. It must show a dash, not "0 kg", which would read
  // as everything refused.
  rig.pane("g1", 1000);
  EXPECT_EQ(rig.text("receipt-pane-number"), "BR-1");
  EXPECT_EQ(rig.findAs<app::office::SectionTitle>("receipt-pane-lines-title")->text(), "Lines");
  // waiting for its check: received only, "—" in both other columns
  EXPECT_EQ(rig.text("receipt-pane-cell-l1-received"), "10 kg");
  EXPECT_EQ(rig.text("receipt-pane-cell-l1-accepted"), "—");
  EXPECT_EQ(rig.text("receipt-pane-cell-l1-reason"), "—");
  ASSERT_TRUE(rig.press("receipt-pane-check"));
  EXPECT_EQ(rig.router->location().path(), "/supply/check/g1");
  // Goes back from the check page, so the order button is tried from the starting route.
  rig.router->pop();
  ASSERT_TRUE(rig.press("receipt-pane-order"));
  // The order id is "o/1". Left unescaped, its slash would make two segments and the path would no
  // longer fit /supply/orders/:id.
  EXPECT_EQ(rig.router->location().path(), "/supply/orders/o%2F1") << "the id is one path segment";

  // the same on a compact window: no accepted or reason lines on its card
  ReceiptsRig compact;
  compact.script();
  // At 500 the lines become cards titled "Items". A card leaves out a value that does not exist
  // yet, where the table shows a dash to keep its columns.
  compact.pane("g1", 500);
  EXPECT_EQ(compact.findAs<app::office::SectionTitle>("receipt-pane-lines-title")->text(), "Items");
  EXPECT_TRUE(compact.find("receipt-pane-card-l1"));
  EXPECT_TRUE(compact.find("receipt-pane-cell-l1-received"));
  EXPECT_FALSE(compact.find("receipt-pane-cell-l1-accepted"));
  EXPECT_FALSE(compact.find("receipt-pane-cell-l1-reason"));

  // checked, no number, no order: "—", the reasons as stored or translated, no button
  for (const auto& [language, damaged] :
       std::vector<std::pair<std::string, std::string>>{{"en", "Damaged"}, {"fr", "Endommagé"}}) {
    ReceiptsRig checked;
    checked.backend.setLanguage(language);
    checked.script();
    checked.pane("g2", 1000);
    EXPECT_EQ(checked.text("receipt-pane-number"), "—");
    EXPECT_EQ(checked.text("receipt-pane-cell-l1-accepted"), "7 kg");
    // "damaged" is a known code and follows the language. The second line's reason is free text
    // and stays as it was typed, in English and French alike.
    EXPECT_EQ(checked.text("receipt-pane-cell-l1-reason"), damaged);
    EXPECT_EQ(checked.text("receipt-pane-cell-l2-reason"), "Carton mouillé");
    EXPECT_FALSE(checked.find("receipt-pane-check"));
    EXPECT_FALSE(checked.find("receipt-pane-order"));
  }
}

// Each button depends on one right: the check on stock.manage, the order on purchasing.read. The
// receipt used, g1, is waiting for its check and has an order, so only the rights can make a
// button disappear.
TEST(ReceiptPane, ButtonsFollowTheRights) {
  const struct {
    std::set<std::string> held;
    bool check;
    bool order;
  } cases[] = {{{"stock.manage", "purchasing.read"}, true, true},
               {{"purchasing.read"}, false, true},
               {{"stock.manage"}, true, false},
               {{}, false, false}};
  for (const auto& c : cases) {
    ReceiptsRig rig;
    rig.backend.hold(c.held);
    rig.script();
    rig.pane("g1");
    EXPECT_EQ(rig.find("receipt-pane-check") != nullptr, c.check) << c.held.size();
    EXPECT_EQ(rig.find("receipt-pane-order") != nullptr, c.order) << c.held.size();
  }
  // a saved copy shows its banner with its time
  ReceiptsRig offline;
  offline.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts/*"), LoopbackReply::dropped());
  // The key ends with the receipt's id, so each receipt has its own copy. The data keeps the
  // "receipt" wrapper that the server puts round a single receipt.
  offline.backend.setMeta("office.cache.receipt.g1",
                          Json{{"at", "2026-03-04T09:30:00Z"},
                               {"data", Json{{"receipt", Json::parse(kReceipts)["receipts"][0]}}}}
                              .dump());
  offline.script();
  offline.pane("g1");
  EXPECT_TRUE(offline.shows("cached-banner"));
  EXPECT_NE(offline.text("cached-banner-text").find("04/03/2026"), std::string::npos);
}

}  // namespace

namespace {

// The first list reply is immediate and the next two are held until released. That gives the test
// time to look at the screen while a load is under way: a refresh must keep the old rows, while a
// change of organisation must hide them.
TEST(OfficeReceipts, ARefreshKeepsTheRowsAndAnotherOrganisationLoads) {
  ReceiptsRig rig;
  // Set before the first load, so that org-2 later counts as a real change of organisation.
  rig.backend.setOrg(std::string("org-1"));
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts"),
                        testsupport::LoopbackServer::sequence(
                            {LoopbackReply::json(200, kReceipts),
                             LoopbackReply::heldUntilReleased(LoopbackReply::json(200, kReceipts)),
                             LoopbackReply::heldUntilReleased(LoopbackReply::json(200, kReceipts))}));
  rig.script();
  auto& screen = rig.open(1000);
  // Counts all requests made for the list, answered or not. The path must match exactly, so
  // requests for a single receipt are left out. Opening makes it 1, the refresh 2 and the other
  // organisation 3.
  auto held = [&] {
    std::size_t n = 0;
    for (const auto& r : rig.backend.server.requests())
      if (r.path == apptest::SupplyBackend::api("/purchasing/receipts")) ++n;
    return n;
  };
  // Watches the row containers without keeping them, so the end of the test can tell whether the
  // replaced ones were really destroyed.
  ui_test::Finalised replaced;  // the rows of the loads before the last
  replaced.watch(*rig.find("office-receipts-rows"));
  // a refresh: the rows stay while the list loads again
  screen.refresh();
  ASSERT_TRUE(rig.waitFor([&] { return held() == 2; }));
  ui_test::pumpPending();
  // The second reply is still held here, so the rows on screen can only be those of the first
  // load.
  EXPECT_TRUE(rig.shows("office-receipts-rows"));
  EXPECT_FALSE(rig.shows("live-loading"));
  // Exactly one reply must have been waiting; a refresh that asked twice would fail here.
  ASSERT_EQ(rig.backend.server.releaseHeld(), 1u);
  ASSERT_TRUE(rig.waitFor([&] { return !rig.backend.server.requests().empty() && rig.shows("office-receipts-rows"); }));
  // another organisation: the loading view until its list has come
  replaced.watch(*rig.find("office-receipts-rows"));
  rig.backend.setOrg(std::string("org-2"));
  ASSERT_TRUE(rig.waitFor([&] { return held() == 3; }));
  ASSERT_TRUE(rig.waitShown("live-loading"));
  // The old rows belong to the other organisation, so they must be gone before the new list
  // arrives.
  EXPECT_FALSE(rig.shows("office-receipts-rows"));
  rig.backend.server.releaseHeld();
  ASSERT_TRUE(rig.waitShown("office-receipts-rows"));
  // Lets the pending work finish before the old rows are counted.
  ui_test::pumpPending();
  EXPECT_EQ(replaced.alive(), 0) << "rows made again delete those they replace";
}

}  // namespace
