// The quotes desk under Xvfb against the scripted backend: the approved requests it asks
// for, the department filter and the search, what a row says, no create action of any
// kind, the empty text, the refresh of the list and of the open request, and a quote
// added from a request's pane.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_shortcuts.h"
#include "features/supplier_quotes/quote_dialog.h"
#include "features/supplier_quotes/quote_request_pane.h"
#include "features/supplier_quotes/quotes_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The three rows cover the different ways a value can arrive: the requester as a plain name or
// inside an object, the total as given or to be worked out from the lines, and in r3 hardly
// anything, with an empty number and no department.
const char* kRequests = R"({"requests": [
  {"id": "r1", "number": "DA-1", "status": "approved", "department": "workshop", "reason": "Révision du camion",
   "requesterName": "Karim Benali", "estimatedTotal": 6400},
  {"id": "r2", "number": "DA-2", "status": "approved", "department": "plant", "requestedBy": {"fullName": "Amel"},
   "neededBy": "2026-03-05", "lines": [{"id": "l1", "quantity": 4, "estimatedUnitPrice": 300}]},
  {"id": "r3", "number": "", "status": "approved"}]})";

// The texts of the labels under `root`, joined by " | ".
std::string textsUnder(Gtk::Widget& root) {
  std::string texts;
  // A std::function held by name, so that the visit can call itself for the children. Parents come
  // before their children and siblings in container order, which fixes the order of the joined
  // texts.
  std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
      if (!texts.empty()) texts += " | ";
      texts += label->get_text().raw();
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(&w))
      for (Gtk::Widget* child : container->get_children()) visit(*child);
  };
  visit(root);
  return texts;
}

std::string withoutIsolates(std::string text) {
  // These marks isolate the direction of a piece of text and are invisible, but they would break
  // an exact comparison. Each takes three bytes in UTF-8, hence the 3 in the erase; the search
  // starts over until none is left.
  for (const char* mark : {"\u2066", "\u2069"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  return text;
}

// A window holding the whole desk, list and pane. The handlers count list and detail reads
// separately, so a test can tell which of the two was reloaded.
class QuotesRig : public ui_test::PageWindow {
 public:
  QuotesRig() {
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/quotes", "/supply/quotes/:id", "/supply/orders", "/supply/orders/:id"}, "/supply/quotes"));
    backend.hold({"purchasing.manage", "purchasing.read"});
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/requests"), [this](const RecordedRequest& r) {
      lists.push_back(r);
      // Read when the request arrives, so a test can replace the rows after building the rig but
      // before open().
      return LoopbackReply::json(200, requests);
    });
    // The detail is that of r2 whatever id is asked for, so the tests that open a request use r2.
    // Attachments come through the same pattern and are not counted.
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/requests/*"), [this](const RecordedRequest& r) {
      if (r.path.ends_with("/attachments")) return LoopbackReply::json(200, R"({"attachments": []})");
      ++detailReads;
      return LoopbackReply::json(200, R"({"request": {"id": "r2", "number": "DA-2", "status": "approved",
          "lines": [{"id": "l1", "description": "Adjuvant", "quantity": 4, "unit": "L"}]}, "quotes": []})");
    });
    // The quote dialog needs a supplier to choose from; its id s1 is the one selected when a quote
    // is added.
    backend.server.on("GET", apptest::SupplyBackend::api("/suppliers"),
                      LoopbackReply::json(200, R"({"suppliers": [{"id": "s1", "name": "Atlas"}]})"));
    backend.script();
  }
  // The screen was built on the backend's container and the router, both members of this class, so
  // it is closed before they are destroyed.
  ~QuotesRig() { close(); }

  // `id` plays the part of the id in the route: without it the desk opens on the list alone.
  app::office::OfficeQuotesScreen& open(int width, std::optional<std::string> id = std::nullopt) {
    auto& screen =
        show(*Gtk::make_managed<app::office::OfficeQuotesScreen>(backend.container(), *router, id), width, 800);
    window.resize(width, 800);
    EXPECT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20)));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    // Either the rows or the empty text ends the wait, so the helper also serves an answer without
    // requests.
    EXPECT_TRUE(waitFor([&] { return shows("office-quotes-rows") || shows("office-quotes-empty"); }));
    return screen;
  }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
  std::string requests = kRequests;
  std::vector<RecordedRequest> lists;
  int detailReads = 0;
};

TEST(OfficeQuotes, TheApprovedRequestsFilteredAndSearched) {
  QuotesRig rig;
  auto& screen = rig.open(1000);
  // Stops the test here if no list was asked for, as the next lines read the first entry.
  ASSERT_FALSE(rig.lists.empty());
  EXPECT_EQ(rig.lists[0].queryValue("status"), std::optional<std::string>("approved"));
  EXPECT_EQ(rig.lists[0].queryValue("orgId"), std::optional<std::string>("org-1"));
  using Ids = std::vector<std::string>;
  struct Case {
    const char* department;
    const char* search;
    Ids shown;
  };
  // The department and the search must both match: workshop holds r1 and \"amel\" finds r2, so
  // together they show nothing. A request without a department falls under \"other\". The search
  // ignores case, accented letters included, treats blanks as no search, and looks in the number,
  // the reason and the requester; \"da-\" leaves out r3, whose number is empty.
  const std::vector<Case> table{
      {"", "", {"r1", "r2", "r3"}},     {"plant", "", {"r2"}},       {"other", "", {"r3"}},
      {"fleet", "", {}},                {"", "   ", {"r1", "r2", "r3"}}, {"", "KARIM", {"r1"}},
      {"", "révision", {"r1"}},         {"", "amel", {"r2"}},         {"", "da-", {"r1", "r2"}},
      {"workshop", "amel", {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.department) + " / " + c.search);
    screen.setFilter("department", c.department);
    screen.setSearch(c.search);
    EXPECT_EQ(screen.shownIds(), c.shown);
    EXPECT_EQ(rig.shows("office-quotes-empty"), c.shown.empty());
  }
  // The last case leaves an empty list, so both filters are cleared to bring the rows back before
  // their texts are read.
  screen.setFilter("department", "");
  screen.setSearch("");
  ui_test::pumpPending();
  Gtk::Widget* row = rig.find("office-quotes-row-r2");
  ASSERT_NE(row, nullptr);
  // The total comes from the lines, 4 × 300 = 1200, since r2 gives no estimate; the escape is the
  // narrow space that separates the thousands.
  EXPECT_EQ(withoutIsolates(textsUnder(*row)), "DA-2 | Concrete plant · Amel · 1\u202F200 DA · Needed by 05/03/2026");
  // Missing parts are left out instead of leaving empty separators, while the number falls back to
  // a dash and the total to 0.
  EXPECT_EQ(withoutIsolates(textsUnder(*rig.find("office-quotes-row-r3"))), "— | Other · 0 DA");
}

TEST(OfficeQuotes, NothingToCreateAndTheRefresh) {
  for (int width : {1000, 500}) {
    SCOPED_TRACE(width);
    QuotesRig rig;
    auto& screen = rig.open(width);
    EXPECT_FALSE(rig.find("office-appbar-action"));
    EXPECT_FALSE(rig.find("office-main-button"));
    // press() gives false when no shortcut takes the key, so this proves that Ctrl+N is not bound.
    EXPECT_FALSE(screen.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK)) << "no Ctrl+N";
  }
  QuotesRig rig;
  auto& screen = rig.open(1000, "r2");
  EXPECT_EQ(screen.selected(), "r2");
  ASSERT_TRUE(rig.waitShown("quote-pane-number"));
  // Both counts are taken once the pane is shown and before F5, so the first loads cannot pass for
  // the refresh.
  const std::size_t lists = rig.lists.size();
  const int details = rig.detailReads;
  EXPECT_TRUE(screen.shortcuts().press(GDK_KEY_F5, Gdk::ModifierType(0)));
  EXPECT_TRUE(rig.waitFor([&] { return rig.lists.size() > lists && rig.detailReads > details; }));
  // The empty list says so.
  QuotesRig empty;
  // Must come before open(), which loads the list.
  empty.requests = R"({"requests": []})";
  empty.open(1000);
  EXPECT_TRUE(empty.shows("office-quotes-empty"));
}

TEST(OfficeQuotes, TheRouteIdOpensBesideOrAsAPage) {
  QuotesRig wide;
  auto& onWide = wide.open(1000, "r2");
  EXPECT_EQ(onWide.selected(), "r2");
  EXPECT_TRUE(wide.waitShown("quote-pane-number"));
  // At 1000 there is room for the pane beside the list, so no page is put on top of the stack.
  EXPECT_NE(wide.router->stack().top().kind, fw::RoutePage::Kind::detached);
  QuotesRig narrow;
  narrow.open(700, "r2");
  // At 700 the same id is opened as a page of its own, and that happens after the screen is shown,
  // hence the wait.
  ASSERT_TRUE(narrow.waitFor([&] { return narrow.router->stack().top().kind == fw::RoutePage::Kind::detached; }));
  // The router's page is built by hand here, because the rig shows the screen directly and not
  // what the router has on top.
  Gtk::Widget* page = narrow.router->stack().top().builder(*narrow.router, narrow.router->stack().top().match);
  ASSERT_NE(page, nullptr);
  auto* pane = fw::ui::findWidgetAs<app::office::QuoteRequestPane>(*page, "quote-pane");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->id(), "r2");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title")->get_text(), "") << "an empty title";
  // The page was never put into a window, so nothing else would destroy it; this must come after
  // the last look at its widgets.
  gtk_widget_destroy(page->gobj());
}

TEST(OfficeQuotes, AQuoteAddedFromThePaneReloadsIt) {
  QuotesRig rig;
  rig.open(1000, "r2");
  ASSERT_TRUE(rig.press("quote-add"));
  // The dialog can be there before its suppliers are, and the selection below needs them loaded.
  ASSERT_TRUE(rig.waitFor([&] {
    auto* d = rig.findAs<app::office::QuoteDialog>("quote-dialog");
    return d && d->suppliersLoaded();
  }));
  auto* dialog = rig.findAs<app::office::QuoteDialog>("quote-dialog");
  // The price fields go by the id of the request's line, so finding l1 shows that the lines were
  // handed to the dialog.
  ASSERT_NE(dialog->price("l1"), nullptr) << "the request's lines are priced in the dialog";
  dialog->supplier().setSelected("s1");
  dialog->price("l1")->entry().set_text("250");
  // Taken before saving, so that the reload caused by the new quote is the one waited for.
  const int before = rig.detailReads;
  dialog->save();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("quote-dialog") == nullptr && rig.detailReads > before; }));
  // The server keeps the reads as well, so the post is picked out by method and path.
  const auto& posts = rig.backend.server.requests();
  bool sent = false;
  for (const auto& r : posts)
    if (r.method == "POST" && r.path.ends_with("/purchasing/requests/r2/quotes")) {
      sent = true;
      // The total is worked out from the price entered and the quantity of the line: 250 × 4 =
      // 1000.
      EXPECT_EQ(nlohmann::json::parse(r.body)["totalAmount"], 1000.0);
    }
  EXPECT_TRUE(sent);
}

}  // namespace
