// Purchase orders: the order's reading and what its status offers, the print page's file,
// and the order's pane under Xvfb against the scripted backend (columns, confirmation,
// refusals, print through a test launcher).
#include <gtest/gtest.h>

#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <sys/stat.h>
#include <ui/find_widget.h>
#include <unistd.h>
#include <functional>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_filter.h"
#include "components/office/office_shortcuts.h"
#include "components/url_opener_provider.h"
#include "data/office/office_providers.h"
#include "data/office/order_detail.h"
#include "data/office/order_print_file.h"
#include "data/supply/supply_numbers.h"
#include "features/purchase_office/order_detail_pane.h"
#include "features/purchase_office/orders_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::OrderActions;
using app::office::OrderDetail;
using fw::Json;
using testsupport::LoopbackReply;

// The quantity is fixed at 4, so received 0 is nothing, 1 a part and 4 the whole line. Without a
// price the key is left out, which is not the same as a price of 0.
Json line(const std::string& id, double received, std::optional<double> price = std::nullopt) {
  Json row{
      {"id", id}, {"description", "Article " + id}, {"quantity", 4}, {"unit", "kg"}, {"receivedQuantity", received}};
  if (price) row["unitPrice"] = *price;
  return row;
}

// The shape of the server's reply for one order, with the lists beside the order and not inside
// it. It has no totals, and receipts are empty unless given, so a test can have a receipt without
// any received quantity on the lines.
Json orderBody(const std::string& status, Json lines, Json receipts = Json::array()) {
  return {{"order", {{"id", "o1"}, {"number", "BC-1"}, {"status", status}, {"supplierName", "Atlas"}}},
          {"lines", std::move(lines)},
          {"receipts", std::move(receipts)},
          {"invoices", Json::array()}};
}

// One body mixes the forms a list can take: "lines" and "invoices" sit inside an object of the
// same name, while "receipts" is a plain array. All must read alike.
TEST(OrderDetail, ReadsWrappedListsAndTotals) {
  const OrderDetail d = OrderDetail::fromJson(Json::parse(R"({
    "order": {"id": "o1", "status": ""},
    "lines": {"lines": [{"id": "l1", "requestLineId": "r1", "quantity": 2}, 7, {"id": "l2", "requestLineId": "  "}]},
    "receipts": [{"id": "g1"}], "invoices": {"invoices": [{"id": "i1", "totalAmount": "12.5"}]},
    "totals": {"ht": 900}})"));
  // An empty status reads as a draft.
  EXPECT_EQ(d.order.status, "draft");
  ASSERT_EQ(d.lines.size(), 2u) << "entries that are no objects are skipped";
  // The blank requestLineId of l2 gives no entry, so a line found in this map has a real request
  // line behind it.
  EXPECT_EQ(d.requestLineIds, (std::map<std::string, std::string>{{"l1", "r1"}}));
  ASSERT_EQ(d.invoices.size(), 1u);
  // The amount came as the text "12.5" and is read as a number.
  EXPECT_EQ(d.invoices[0].totalAmount, 12.5);
  EXPECT_EQ(d.shownTotal(), 900) << "no totalAmount: the total excluding tax";
  EXPECT_TRUE(d.anythingReceived()) << "a receipt counts even with nothing received on the lines";
  // A draft could be cancelled by its status; the one receipt is what forbids it here.
  EXPECT_FALSE(d.cancellable());
  // With no totals there is no value at all, rather than a total of 0.
  EXPECT_FALSE(OrderDetail::fromJson(Json::parse(R"({"order": {}})")).shownTotal());
  // A body that is no object gives an empty order instead of throwing.
  EXPECT_EQ(OrderDetail::fromJson(Json::parse("[1]")).order.id, "");
}

// The first part of OrderActions is the main action, absent when there is none, and the second the
// other actions in the order shown. Two rules run through the table: cancelling ends once anything
// was received, by a line or by a receipt, and recording an invoice moves from the second part to
// the main action when there is nothing more to receive.
TEST(OrderDetail, WhatEachStatusOffers) {
  using Names = std::vector<std::string>;
  const struct {
    const char* what;
    Json body;
    // What the user may do: write orders, and record invoices. The draft rows with and without the
    // second offer the same, since a draft has no invoice action in either case.
    bool manage, invoices;
    OrderActions offered;
  } cases[] = {
      {"draft", orderBody("draft", Json::array({line("l1", 0)})), true, true, {"send", {"edit", "print", "cancel"}}},
      {"draft without invoices",
       orderBody("draft", Json::array({line("l1", 0)})),
       true,
       false,
       {"send", {"edit", "print", "cancel"}}},
      {"sent, part received",
       orderBody("sent", Json::array({line("l1", 1)})),
       true,
       true,
       {"receive", {"invoice", "print"}}},
      {"sent, a receipt only",
       orderBody("sent", Json::array({line("l1", 0)}), Json::array({{{"id", "g1"}}})),
       true,
       true,
       {"receive", {"invoice", "print"}}},
      {"sent, nothing received",
       orderBody("sent", Json::array({line("l1", 0)})),
       true,
       true,
       {"receive", {"invoice", "print", "cancel"}}},
      {"partially received",
       orderBody("partially_received", Json::array({line("l1", 1)})),
       true,
       true,
       {"receive", {"invoice", "print"}}},
      {"received", orderBody("received", Json::array({line("l1", 4)})), true, true, {"invoice", {"print"}}},
      {"closed", orderBody("closed", Json::array({line("l1", 4)})), true, true, {"invoice", {"print"}}},
      {"cancelled", orderBody("cancelled", Json::array({line("l1", 0)})), true, true, {std::nullopt, {"print"}}},
      {"draft, no manage", orderBody("draft", Json::array({line("l1", 0)})), false, true, {std::nullopt, {"print"}}},
      {"received, invoices only",
       orderBody("received", Json::array({line("l1", 4)})),
       false,
       true,
       {"invoice", {"print"}}},
  };
  // The last argument says whether receiving can be opened; it is true for the whole table and
  // false only in the check after it.
  for (const auto& c : cases)
    EXPECT_EQ(app::office::orderActions(OrderDetail::fromJson(c.body), c.manage, c.invoices, true), c.offered)
        << c.what;
  // without the receiving route the receive action is not there
  EXPECT_EQ(app::office::orderActions(OrderDetail::fromJson(orderBody("sent", Json::array({line("l1", 1)}))), true,
                                      false, false),
            (OrderActions{std::nullopt, Names{"print"}}));
  // The printed page is asked for in French when the app is in English; French and Arabic stay as
  // they are.
  EXPECT_EQ(app::office::orderPrintLanguage("en"), "fr");
  EXPECT_EQ(app::office::orderPrintLanguage("fr"), "fr");
  EXPECT_EQ(app::office::orderPrintLanguage("ar"), "ar");
}

// Uses lstat, so that a link would show its own mode and not its target's. The mask drops the file
// type and the special bits. The check is not a fatal one because gtest allows those only in
// functions that return void.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(OrderPrintFile, APrivateFileNeverReachedThroughALink) {
  store_testing::TempDir base;
  app::office::OrderPrintFile file;
  file.setBaseDirectory(base.path());
  // Short enough to wait for, yet longer than each 120 ms pause below, which the timer check
  // depends on.
  file.setDeleteDelay(std::chrono::milliseconds(200));
  // a link planted at the name, pointing at a file of someone else's choosing
  const std::string victim = base.path() + "/victim.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before write()
  // runs.
  std::ofstream(victim) << "keep me";
  // The directory exists beforehand with wider rights, so the 0700 expected below shows that
  // write() also tightens a directory it did not make.
  ASSERT_EQ(mkdir(file.directory().c_str(), 0755), 0);  // left open by an older run
  ASSERT_EQ(symlink(victim.c_str(), file.path().c_str()), 0);

  // The name is the same for every print, which is why something can already stand at that path
  // and has to be replaced.
  const std::string path = file.write("<html>one</html>");
  EXPECT_EQ(path, file.directory() + "/tolbrenn-purchase-order-print.html");
  EXPECT_EQ(modeOf(file.directory()), 0700u);
  EXPECT_EQ(modeOf(path), 0600u);
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link is replaced, not followed";
  // The old target still has its text, so the page was not written through the link.
  EXPECT_EQ((std::stringstream() << std::ifstream(victim).rdbuf()).str(), "keep me");

  // a second print rewrites the one file and restarts the timer
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(120));
  // Written about 120 ms into the first file's 200. After the next pause some 240 ms have passed:
  // the first timer would have fired by now, while the second still has about 80 ms to run.
  file.write("<html>two</html>");
  EXPECT_EQ((std::stringstream() << std::ifstream(path).rdbuf()).str(), "<html>two</html>");
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(120));
  EXPECT_TRUE(std::filesystem::exists(path)) << "still there: the first print's timer was stopped";
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !std::filesystem::exists(path); }));
  // Counts the entries of the directory; 0 means that neither the page nor any helper file stayed
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.directory()), {}), 0) << "nothing left beside it";

  // a directory of that name that is a link is never written into
  store_testing::TempDir other;
  app::office::OrderPrintFile trapped;
  trapped.setBaseDirectory(other.path());
  // Here the directory itself is the link, not the file in it. An existing real directory is taken
  // over, but a link is refused with an exception.
  ASSERT_EQ(symlink(base.path().c_str(), trapped.directory().c_str()), 0);
  EXPECT_THROW(trapped.write("<html/>"), std::runtime_error);
}

// Shows an order's pane or the orders list against the scripted backend. The launcher is replaced
// by open(), which notes the address instead of starting a browser, and the router has only label
// pages, so a change of page can be seen without building the real ones.
class OrderRig : public ui_test::PageWindow {
 public:
  OrderRig() {
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/orders", "/supply/receive/:id", "/supply/receipts/:id", "/supply/invoices"}, "/supply/orders"));
    // Added in the constructor, before a test first asks for the container. The lambda holds this
    // rig, which owns the backend and so outlasts its use.
    backend.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(
        app::UrlOpener([this](std::string url) { return open(this, std::move(url)); })));
    // Everything the pane can offer is allowed by default; a test for a reader calls hold() again
    // with less before it builds its screen.
    backend.hold({"purchasing.manage", "purchasing.read", "purchasing.invoices.manage", "stock.manage"});
  }
  // The widgets on show use the router and the backend, so the window closes here, while both
  // members still exist.
  ~OrderRig() { close(); }
  // A static coroutine with its arguments by value: they live in its frame, whereas a coroutine
  // lambda would lose its captures as soon as the lambda object was gone.
  static fw::Task<bool> open(OrderRig* self, std::string url) {
    self->opened.push_back(url);
    co_return self->launcherTakes;
  }

  // The reply for the order is set from the given body before the pane is made, because the pane
  // reads the order on its own. The reference stays good while the rig's window shows the pane.
  app::office::OrderDetailPane& pane(const Json& body, int width = 1000) {
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders/o1"),
                      LoopbackReply::json(200, body.dump()));
    backend.script();
    auto& pane = show(*Gtk::make_managed<app::office::OrderDetailPane>(backend.container(), *router, "o1"), width, 900);
    window.resize(width, 900);
    // A resize is only a request, answered later through the main loop, so the width is awaited
    // before the layout is looked at.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20)));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    EXPECT_TRUE(waitShown("order-pane-number"));
    return pane;
  }
  // Matches any piece of the path, so "/send" finds the request whatever order it belongs to.
  std::size_t count(const std::string& method, const std::string& part) {
    std::size_t n = 0;
    for (const auto& r : backend.server.requests())
      if (r.method == method && r.path.find(part) != std::string::npos) ++n;
    return n;
  }
  // The reads of the order itself.
  std::size_t reads() {
    // The whole path must be equal here: a read of "/purchasing/orders/o1/print" or of the list is
    // not a reload of the order.
    std::size_t n = 0;
    for (const auto& r : backend.server.requests())
      if (r.method == "GET" && r.path == apptest::SupplyBackend::api("/purchasing/orders/o1")) ++n;
    return n;
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  // Answers the confirmation with the button of that name.
  void answer(const std::string& button) {
    // Waits for the dialog to come and, at the end, to go. The action it confirms may still be
    // running after that, so callers wait for its effect themselves.
    ASSERT_TRUE(waitFor([&] { return find("order-confirm") != nullptr; }));
    ui_test::pumpPending();
    auto* pressed = findAs<Gtk::Button>(button);
    ASSERT_TRUE(pressed) << button;
    // Clicked directly by name: "cancel" declines and "confirm" accepts.
    pressed->clicked();
    ASSERT_TRUE(waitFor([&] { return find("order-confirm") == nullptr; }));
  }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
  std::vector<std::string> opened;
  // Read at each call of open(), so a test may change it after the rig is built.
  bool launcherTakes = true;
};

TEST(OrderPane, ColumnsFollowThePrices) {
  {
    OrderRig rig;
    rig.pane(orderBody("sent", Json::array({line("l1", 1), line("l2", 0)})));
    auto* table = rig.findAs<Gtk::Grid>("order-pane-lines-table");
    ASSERT_TRUE(table);
    // Positions are column, then row, both from 0: column 2 of the heading row is the third.
    EXPECT_TRUE(table->get_child_at(2, 0));
    EXPECT_FALSE(table->get_child_at(3, 0)) << "three columns without a price";
    EXPECT_EQ(rig.text("order-pane-cell-l1-received"), "1 kg");
    // Without any price there is no total either, instead of a total of zero.
    EXPECT_FALSE(rig.find("order-pane-total"));
  }
  {
    OrderRig rig;
    // One priced line is enough to bring the two price columns for all lines; l2, which has none,
    // shows a dash in each.
    rig.pane(orderBody("sent", Json::array({line("l1", 1, 250), line("l2", 0)})));
    auto* table = rig.findAs<Gtk::Grid>("order-pane-lines-table");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->get_child_at(4, 0)) << "five columns with one priced line";
    EXPECT_EQ(rig.text("order-pane-cell-l2-price"), "—");
    EXPECT_EQ(rig.text("order-pane-cell-l2-total"), "—");
    // The total goes by the ordered quantity, 4, and not by the 1 kg received.
    EXPECT_EQ(rig.text("order-pane-cell-l1-total"), app::supply::formatDzd(1000)) << "4 kg at 250";
  }
}

TEST(OrderPane, SendAfterConfirmationAndRefusals) {
  OrderRig rig;
  auto& pane = rig.pane(orderBody("draft", Json::array({line("l1", 0)})));
  // declined: nothing sent, not busy
  pane.act("send");
  // Declining must leave the pane ready for the next action, which the busy check confirms.
  rig.answer("cancel");
  EXPECT_EQ(rig.count("POST", "/send"), 0u);
  EXPECT_FALSE(pane.busy());
  // confirmed: one POST, the pane and the list load again
  rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders/o1/send"),
                        LoopbackReply::json(200, orderBody("sent", Json::array({line("l1", 0)})).dump()));
  // Taken after the pane's first load, so that only a read caused by the sending can pass this
  // mark.
  const std::size_t reads = rig.reads();
  pane.act("send");
  rig.answer("confirm");
  // The reload comes last in the chain, so the POST has been recorded by the time it is seen.
  ASSERT_TRUE(rig.waitFor([&] { return rig.reads() > reads; }));
  EXPECT_EQ(rig.count("POST", "/purchasing/orders/o1/send"), 1u);
  EXPECT_FALSE(pane.busy());
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().showing(); }));
  EXPECT_EQ(rig.host.snackBars().text().raw(), "Order sent");

  // a refusal that the order moved on: the conflict dialog, and the pane loads again
  OrderRig refused;
  // The refusal is about the order's status, not its version, yet it is shown in the same dialog
  // as an edit conflict. The pane still showed the order as cancellable, so it has to read it
  // anew.
  refused.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders/o1/cancel"),
                            LoopbackReply::json(409, R"({"error": "invalid_status", "message": "Already received."})"));
  auto& other = refused.pane(orderBody("sent", Json::array({line("l1", 0)})));
  const std::size_t before = refused.reads();
  other.act("cancel");
  refused.answer("confirm");
  ASSERT_TRUE(refused.waitFor([&] { return refused.find("office-conflict") != nullptr; }));
  ui_test::pumpPending();
  // This dialog is answered by its button "none", which neither repeats the action nor sends
  // anything else.
  auto* ok = refused.findAs<Gtk::Button>("none");
  ASSERT_TRUE(ok);
  ok->clicked();
  ASSERT_TRUE(refused.waitFor([&] { return refused.reads() > before; }));
  EXPECT_FALSE(other.busy());
}

// Both languages write to the same directory and the same name, so the second round also replaces
// the first round's page.
TEST(OrderPane, PrintsThroughTheLauncher) {
  store_testing::TempDir base;
  for (const std::string language : {"en", "ar"}) {
    OrderRig rig;
    const auto printFile = rig.backend.container().read(app::office::orderPrintFileProvider);
    // Set before print(), or the page would go to the provider's usual place outside the test's
    // directory.
    printFile->setBaseDirectory(base.path());
    rig.backend.setLanguage(language);
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders/o1/print"),
                          LoopbackReply::text(200, "<html>BC-1</html>"));
    auto& pane = rig.pane(orderBody("sent", Json::array({line("l1", 0)})));
    pane.print();
    // Waits for both, because the launcher is called while the pane is still busy with the print.
    ASSERT_TRUE(rig.waitFor([&] { return rig.opened.size() == 1 && !pane.busy(); }));
    EXPECT_EQ(rig.opened[0], "file://" + printFile->path());
    // Stays false if no print request was made, so one check covers the request and its language:
    // "ar" asks for Arabic and "en" for French.
    bool asked = false;
    for (const auto& r : rig.backend.server.requests())
      if (r.path.ends_with("/print")) asked = r.queryValue("lang") == (language == "ar" ? "ar" : "fr");
    EXPECT_TRUE(asked) << language;
    EXPECT_EQ((std::stringstream() << std::ifstream(printFile->path()).rdbuf()).str(), "<html>BC-1</html>");
  }
  // The page is fetched as usual and only the launcher declines, so the message is about opening
  // the page and not about the server.
  OrderRig refusing;
  refusing.backend.container().read(app::office::orderPrintFileProvider)->setBaseDirectory(base.path());
  refusing.launcherTakes = false;
  refusing.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders/o1/print"),
                             LoopbackReply::text(200, "<html/>"));
  auto& pane = refusing.pane(orderBody("sent", Json::array({line("l1", 0)})));
  pane.print();
  ASSERT_TRUE(refusing.waitFor([&] { return refusing.host.snackBars().showing(); }));
  EXPECT_EQ(refusing.host.snackBars().text().raw(), "Could not open the page to print. Try again.");
  // A failed print must free the pane as well, or no further action could be taken.
  EXPECT_FALSE(pane.busy());
}

TEST(OfficeOrders, TheSupplierFilterKeepsWhatItFilters) {
  OrderRig rig;
  // The first reply has both suppliers and the second, for the refresh, only Atlas: the chosen
  // supplier vanishes from the rows while its filter is still set.
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders"),
                        testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"orders": [
                               {"id": "o1", "number": "BC-1", "supplierId": "s1", "supplierName": "Atlas"},
                               {"id": "o2", "number": "BC-2", "supplierId": "s2", "supplierName": "Sud"}]})"),
                                                               LoopbackReply::json(200, R"({"orders": [
                               {"id": "o1", "number": "BC-1", "supplierId": "s1", "supplierName": "Atlas"}]})")}));
  rig.backend.script();
  auto& screen = *Gtk::make_managed<app::office::OfficeOrdersScreen>(rig.backend.container(), *rig.router);
  rig.show(screen, 1000, 800);
  ASSERT_TRUE(rig.waitShown("office-orders-rows"));
  screen.setFilter("supplierId", "s2");
  EXPECT_EQ(screen.shownIds(), (std::vector<std::string>{"o2"}));
  screen.refresh();
  // The order BC-1 is loaded but belongs to s1, so the filter on s2 leaves nothing to show.
  ASSERT_TRUE(rig.waitShown("office-orders-empty"));
  auto* filter = rig.findAs<app::office::OfficeFilterBox>("office-orders-supplierId");
  ASSERT_TRUE(filter);
  // No loaded row names s2 any longer; the name is the one remembered from the first load.
  EXPECT_EQ(filter->combo().get_active_text(), "Sud") << "the drop-down shows the supplier that still filters";
  // Ctrl+N opens the order form for who may write orders, and is not there for anyone else
  EXPECT_TRUE(screen.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK));
  ASSERT_TRUE(rig.waitShown("order-form"));
  ASSERT_TRUE(rig.press("order-form-cancel"));
  // The dialog closes through the main loop, so its end is awaited before the page behind it is
  // checked.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("order-form"); }));
  EXPECT_TRUE(rig.shows("office-appbar-action"));

  OrderRig reader;
  // Replaces the full set from the constructor with reading alone.
  reader.backend.hold({"purchasing.read"});
  reader.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders"),
                           LoopbackReply::json(200, R"({"orders": [{"id": "o1", "number": "BC-1"}]})"));
  reader.backend.script();
  auto& readOnly = *Gtk::make_managed<app::office::OfficeOrdersScreen>(reader.backend.container(), *reader.router);
  reader.show(readOnly, 1000, 800);
  ASSERT_TRUE(reader.waitShown("office-orders-rows"));
  // False means that the key was not taken, not that the form failed to open.
  EXPECT_FALSE(readOnly.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK));
  EXPECT_FALSE(reader.find("office-appbar-action"));
  EXPECT_FALSE(reader.find("office-main-button"));
}

// An order waiting on this computer opens from the waiting list in the form, to be
// corrected before it goes.
TEST(OfficeOrders, AWaitingOrderOpensToBeCorrected) {
  OrderRig rig;
  // The list itself cannot be loaded, so what is shown can come only from the drafts kept on this
  // computer.
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders"), LoopbackReply::dropped());
  // Written straight into the stored drafts, as if an earlier run had left it there. Its key k1
  // returns in the name of the button that corrects it, "offCorrect-k1".
  rig.backend.setMeta("office.drafts", R"([{"key": "k1", "kind": "order", "path": "/purchasing/orders",
      "label": "Draft order — Sud", "body": {"supplierId": "s2", "notes": "urgent",
      "lines": [{"itemType": "part", "description": "Filtre", "quantity": 2, "unit": "pcs", "unitPrice": 100}]},
      "createdAt": "2027-01-01T10:00:00Z", "matches": []}])");
  rig.backend.script();
  auto& screen = *Gtk::make_managed<app::office::OfficeOrdersScreen>(rig.backend.container(), *rig.router);
  rig.show(screen, 1000, 800);
  ASSERT_TRUE(rig.waitShown("offShowWaiting"));
  ASSERT_TRUE(rig.press("offShowWaiting"));
  ASSERT_TRUE(rig.press("offCorrect-k1"));
  ASSERT_TRUE(rig.waitShown("order-form"));
  auto* notes = rig.findAs<Gtk::TextView>("order-form-notes");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->get_buffer()->get_text(), "urgent") << "the kept order, not a blank one";
  ASSERT_TRUE(rig.press("order-form-cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("order-form"); }));
  // Opening a draft must not take it off the queue: only a save changes it, and a cancelled
  // correction leaves the one entry.
  EXPECT_EQ(fw::runSync(rig.backend.office().drafts()).size(), 1u) << "cancelled, it still waits";
}

}  // namespace

// "Record an invoice" opens the invoice form on this order, the order fixed.
TEST(OrderPane, RecordsAnInvoiceOnThisOrder) {
  // A received order has "invoice" as its main action, which is why the pane's main button leads
  // to the invoice form here.
  OrderRig rig;
  rig.pane(orderBody("received", Json::array({line("l1", 4)})));
  ASSERT_TRUE(rig.press("office-main-action"));
  ASSERT_TRUE(rig.waitShown("invoice-form"));
  ASSERT_TRUE(rig.waitShown("invoice-order-fact"));
  // Every text of the fact, as the user reads it.
  std::string fact;
  // Held in a std::function because the lambda calls itself by name, which a plain auto variable
  // does not allow in its own initialiser. It captures itself by reference, so it must not outlive
  // this scope.
  std::function<void(Gtk::Widget&)> read = [&](Gtk::Widget& widget) {
    // The space after each label keeps neighbouring texts from running together into a false
    // match.
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) fact += label->get_text().raw() + " ";
    if (auto* box = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : box->get_children()) read(*child);
  };
  read(*rig.find("invoice-order-fact"));
  EXPECT_NE(fact.find("BC-1"), std::string::npos) << "the order is fixed: " << fact;
  // Opening the form on its own page would have moved the router away from where the rig started
  // it.
  EXPECT_EQ(rig.router->location().path(), "/supply/orders") << "the form opens over the pane, not on another page";
}
