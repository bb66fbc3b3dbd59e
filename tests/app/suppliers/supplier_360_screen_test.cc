// A supplier's full view against the scripted backend under Xvfb: what each set of rights
// shows, the offer pills, the profile's figures, the history window, the two dialogs and
// their bodies, and the writes (conversion, decisions, removal, export) with their keys.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/text_clipboard.h"
#include "data/reports/report_export.h"
#include "features/suppliers/supplier_360_dialogs.h"
#include "features/suppliers/supplier_360_screen.h"
#include "features/suppliers/supplier_360_tabs.h"
#include "framework/ui/page_window.h"
#include "ui/find_widget.h"

namespace {

using app::suppliers::OfferPill;
using app::suppliers::Supplier360Screen;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Visits the widget itself before its children, depth first, so what a visitor gathers comes in
// the order in which the containers list their children. The chips check below compares an ordered
// list and relies on this.
void collect(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
  visit(widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (auto* child : container->get_children()) collect(*child, visit);
}

// One supplier whose records each stand for a case. Catalogue line c2 has no stock item and no
// itemName, only an external name; the offers differ in status, in the expired flag and in letter
// case. The history rows agree with historyTotals: quantity 2 + 1 = 3, and spend 1800 + 1 × 600 =
// 2400. A changed row or status moves the figures that several tests expect.
constexpr const char* kView = R"({
  "supplier": {"id": "s1", "name": "Atlas Pièces", "status": "ACTIVE", "categories": ["Tyres", "Filters"],
               "supplierCategories": [], "rc": "16/00-1", "phone": "021 40 11 22"},
  "catalog": [{"id": "c1", "stockItemId": "i1", "itemName": "Filtre", "isPreferredSupplier": true,
               "lastQuotedPrice": 1000},
              {"id": "c2", "stockItemId": "", "itemName": "", "externalItemName": "Dépannage"}],
  "offers": [{"id": "q1", "quoteNumber": "DV-1", "status": "RECEIVED", "isValid": true,
              "lines": [{"id": "l1", "itemName": "Filtre", "quantity": 2, "unit": "pcs", "unitPrice": 900,
                         "leadTimeDays": 5}]},
             {"id": "q2", "status": "received"},
             {"id": "q3", "status": "RECEIVED", "expired": true, "isValid": false},
             {"id": "q4", "status": "ACCEPTED"},
             {"id": "q5", "status": "REJECTED"},
             {"id": "q6", "status": "EXPIRED"}],
  "history": [{"date": "2025-03-04T09:00:00Z", "orderNumber": "BC-1", "itemName": "Filtre", "sku": "F1",
               "quantity": 2, "totalAmount": 1800, "priceVariance": 50, "invoiceStatus": "paid"},
              {"date": "2025-03-20T09:00:00Z", "orderNumber": "BC-2", "itemName": "Huile", "quantity": 1,
               "unitPrice": 600, "priceVariance": -20}],
  "historyTotals": {"rows": 2, "quantity": 3, "spend": 2400, "items": 2},
  "stats": {"orders": 5, "openOrders": 1, "onTimeRate": 0.866},
  "evaluations": []})";

// Holds the backend, the router and the window for one screen. A test constructs it with its
// rights, sets its own server answers where script() has none, and then calls open(). Rights and
// overrides are fixed in the constructor, before open() takes the container, so a test that needs
// other rights builds another rig.
class FullViewRig : public ui_test::PageWindow {
 public:
  explicit FullViewRig(std::set<std::string> rights = {"purchasing.read", "purchasing.manage"}, bool withStore = false)
      : backend(withStore) {
    // Copied text lands in the clipboard member instead of the desktop's clipboard, where a test
    // can read it. The lambda holds this, so the rig must stay where it was constructed.
    backend.extraOverrides.push_back(
        app::textClipboardProvider.overrideWithValue(app::TextClipboard([this](const std::string& text) {
          clipboard = text;
        })));
    // The export runs as a real ReportExport over the container's own API client; just its folder
    // is replaced, by the scratch directory, so that a test can look for the file on disk.
    backend.extraOverrides.push_back(app::reportExportProvider.overrideWith([this](fw::Ref& ref) {
      return std::make_shared<app::ReportExport>(ref.watch(app::apiProvider), scratch.path());
    }));
    backend.hold(std::move(rights));
    // The router starts on the directory page of s1 whatever id open() is given. The order and
    // stock routes are there so that a navigation shows up as a new location path.
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/directory/:id", "/supply/orders/:id", "/supply/stock/:id"}, "/supply/directory/s1"));
  }
  // The destructor's body runs before the members are destroyed, so the window closes while the
  // backend and the router, which the screen was given by reference, still exist.
  ~FullViewRig() { close(); }

  // Answers the view (and its export) for every supplier, then the writes.
  void script(std::string view = kView) {
    // One pattern takes both the view and its history export, since the wildcard also matches
    // deeper paths; the ending of the path tells them apart. The view is captured by value because
    // the handler outlives this call.
    backend.server.on("GET", backend.api("/suppliers/*"), [view](const RecordedRequest& r) {
      if (r.path.ends_with("/history")) {
        LoopbackReply reply;
        reply.body = "date,item\n2025-03-04,Filtre\n";
        reply.contentType = "text/csv";
        return reply;
      }
      return LoopbackReply::json(200, view);
    });
    // The stock items the catalogue dialog can pick from. The pick case below types "Cour" and
    // chooses i2.
    backend.server.on("GET", backend.api("/stock/items"),
                      LoopbackReply::json(200, R"({"items": [{"id": "i1", "name": "Filtre à huile", "sku": "F1"},
                                                             {"id": "i2", "name": "Courroie", "sku": "C2"}]})"));
    // Covers the status changes of offers. Creating an order is not answered here: the tests that
    // convert set their own answer for /purchasing/orders.
    backend.server.on("POST", backend.api("/purchasing/offers/*"), LoopbackReply::json(200, "{}"));
    backend.server.on("POST", backend.api("/suppliers/*"), LoopbackReply::json(201, "{}"));
    backend.server.on("DELETE", backend.api("/supplier-catalog/*"), LoopbackReply::json(200, "{}"));
  }

  // Puts the screen in a 1000 × 800 window and returns once the tabs are visible, that is, after
  // the first view has been read. The first read therefore counts as 1 in viewReads(). The widget
  // is managed, so its parent container owns it.
  Supplier360Screen& open(const std::string& id = "s1") {
    screen = &show(*Gtk::make_managed<Supplier360Screen>(backend.container(), *router, id), 1000, 800);
    EXPECT_TRUE(waitFor([&] { return find("supplier-360-tabs") && find("supplier-360-tabs")->get_visible(); }));
    return *screen;
  }
  // Filters the recorded requests by method and by the start of the path, with /api/v1 put in
  // front. It returns copies, so a result stays as it was while later requests arrive.
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& prefix) const {
    std::vector<RecordedRequest> list;
    for (const RecordedRequest& r : backend.server.requests())
      if (r.method == method && r.path.starts_with("/api/v1" + prefix)) list.push_back(r);
    return list;
  }
  // Counts reads of the view alone: the export is also a GET below /suppliers/ and is left out by
  // its ending. Tests use the count to tell a fresh read (2 after one write) from none (still 1).
  std::size_t viewReads() const {
    std::size_t n = 0;
    for (const RecordedRequest& r : requests("GET", "/suppliers/"))
      if (!r.path.ends_with("/history")) ++n;
    return n;
  }
  // Waits until no reply is being held back by the server and no loading indicator is left in the
  // window.
  bool settled() {
    return waitFor([&] { return backend.server.waitingCount() == 0 && !find("live-loading"); });
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  // Gives null when the field is not there. The tests use the result directly, so the dialog has
  // to be on screen first.
  Gtk::Entry* entry(const std::string& field) { return findAs<Gtk::Entry>(field + "-entry"); }
  // A widget that does not exist counts as insensitive, so false alone does not tell a missing
  // button from one that is off.
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Empty when no snack bar shows, which lets a test wait for a message to appear without knowing
  // its text.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }

  apptest::OfficeBackend backend;
  store_testing::TempDir scratch;
  std::string clipboard;
  std::unique_ptr<fw::Router> router;
  // Set by open() and null before it; the pointer does not own the widget.
  Supplier360Screen* screen = nullptr;
};

TEST(Supplier360Screen, ASavedCopyShowsWithItsDateAndAFailureWithItsRetry) {
  FullViewRig rig({"purchasing.read"}, true);
  // The replies are used up in order: the opening read gets the view, the first refresh a dropped
  // connection, the second refresh a 403. The rig is built with a store because the second step
  // needs the copy saved by the first.
  rig.backend.server.on("GET", rig.backend.api("/suppliers/*"),
                        testsupport::LoopbackServer::sequence({LoopbackReply::json(200, kView), LoopbackReply::dropped(),
                                                               LoopbackReply::json(403, "{}")}));
  auto& screen = rig.open();
  EXPECT_EQ(rig.text("supplier-360-bar-title"), "Atlas Pièces");
  EXPECT_FALSE(rig.shows("cached-banner"));
  // The server cannot be reached: the saved copy, under its date, the tabs still there.
  screen.refresh();
  ASSERT_TRUE(rig.waitShown("cached-banner"));
  EXPECT_TRUE(rig.shows("supplier-360-tabs"));
  // The figure comes from the copy: 0.866 × 100 = 86.6, shown as 87%.
  EXPECT_EQ(rig.text("supplier-360-stat-on-time"), "87%");
  // A refusal is no connectivity failure: its text, and a retry that reads again.
  screen.refresh();
  ASSERT_TRUE(rig.waitShown("supply-error"));
  EXPECT_FALSE(rig.shows("supplier-360-tabs"));
  EXPECT_FALSE(rig.shows("cached-banner"));
  // Opening and two refreshes make three reads, so neither failure was retried without being
  // asked.
  EXPECT_EQ(rig.viewReads(), 3u);
}

TEST(Supplier360Screen, RightsDecideTheButtons) {
  struct Case {
    const char* name;
    std::set<std::string> held;
    bool logAcceptReject;
    bool convert;
    bool catalogue;
    bool evaluations;
  };
  // The cases show which right opens what. Managing quotes is enough to log and decide offers but
  // not to convert them or touch the catalogue; purchasing.manage gives all of these, yet not the
  // evaluations, which depend on suppliers.evaluate.
  const std::vector<Case> cases{
      {"quotes only", {"purchasing.read", "purchasing.quotes.manage"}, true, false, false, false},
      {"manage", {"purchasing.read", "purchasing.manage"}, true, true, true, false},
      {"neither", {"purchasing.read"}, false, false, false, false},
      {"evaluate", {"purchasing.read", "suppliers.evaluate"}, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullViewRig rig(c.held);
    rig.script();
    rig.open();
    // q1 is received and still undecided, so it is the offer where the decision buttons depend on
    // the rights alone.
    for (const char* name : {"supDirLogOffer", "supDirAccept-q1", "supDirReject-q1"})
      EXPECT_EQ(rig.find(name) != nullptr, c.logAcceptReject) << name;
    // Conversion is for every status, accepted, rejected and expired ones included.
    for (const char* name : {"supDirToPo-q1", "supDirToPo-q4", "supDirToPo-q5", "supDirToPo-q6"})
      EXPECT_EQ(rig.find(name) != nullptr, c.convert) << name;
    for (const char* name : {"supDirCatalogAdd", "supDirCatalogDel-c1"})
      EXPECT_EQ(rig.find(name) != nullptr, c.catalogue) << name;
    // Without the right the whole section is absent, not just empty. With it, the fixture's empty
    // evaluations list brings up the text checked next.
    EXPECT_EQ(rig.find("supplier-360-evaluations") != nullptr, c.evaluations);
    if (c.evaluations) EXPECT_EQ(rig.text("supplier-360-no-evaluations"), "No evaluation yet");
    // Decided offers never offer a decision.
    EXPECT_EQ(rig.find("supDirAccept-q4"), nullptr);
  }
}

TEST(Supplier360Screen, OfferPillsAndCards) {
  FullViewRig rig({"purchasing.read", "purchasing.quotes.manage"});
  rig.script();
  rig.open();
  struct Pill {
    const char* offer;
    const char* label;
    std::uint32_t color;
    bool expanded;
    bool decisions;
  };
  // The label, the colour and the decisions do not follow from one value. The lower-case status of
  // q2 gets the label and colour of q1, but its card stays closed and has no decision. q3 is a
  // received offer flagged as expired: it reads "Expired" yet keeps the received colour, an open
  // card and its decisions. The status EXPIRED of q6 has the same word in another colour, without
  // decisions.
  for (const Pill& p : std::vector<Pill>{{"q1", "Received", 0xF59E0B, true, true},
                                         {"q2", "Received", 0xF59E0B, false, false},
                                         {"q3", "Expired", 0xF59E0B, true, true},
                                         {"q4", "Accepted", 0x16A34A, false, false},
                                         {"q5", "Rejected", 0xDC3545, false, false},
                                         {"q6", "Expired", 0x6B7280, false, false}}) {
    SCOPED_TRACE(p.offer);
    auto* pill = rig.findAs<OfferPill>(std::string("offer-pill-") + p.offer);
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->get_text(), p.label);
    EXPECT_EQ(pill->color(), p.color);
    auto* card = rig.findAs<Gtk::Expander>(std::string("supDirOffer-") + p.offer);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->get_expanded(), p.expanded);
    EXPECT_EQ(rig.find(std::string("supDirAccept-") + p.offer) != nullptr, p.decisions);
  }
  EXPECT_EQ(rig.text("supDirOffer-q2-title"), "q2") << "an offer without number is named by its id";
  // Built from q1's line: quantity 2 without decimals, unit pcs and leadTimeDays 5.
  EXPECT_EQ(rig.text("supDirOffer-q1-line-0-subtitle"), "2 pcs \u00B7 Lead time 5 j");
}

TEST(Supplier360Screen, ProfileFiguresAndTheHistoryWindow) {
  FullViewRig rig;
  rig.script();
  auto& screen = rig.open();
  EXPECT_EQ(rig.text("supplier-360-stat-on-time"), "87%");
  // The fixture's stats carry no acceptance rate, and a missing rate shows as a dash, not as 0%.
  EXPECT_EQ(rig.text("supplier-360-stat-accepted"), "\u2014");
  std::vector<std::string> chips;
  // The chips share one widget name, so they are gathered by walking the box rather than by a
  // single lookup. The cast to a reference throws if something other than a label bears that name.
  collect(*rig.find("supplier-360-chips"), [&](Gtk::Widget& w) {
    if (w.get_name() == "supplier-360-chip") chips.push_back(dynamic_cast<Gtk::Label&>(w).get_text());
  });
  EXPECT_EQ(chips, (std::vector<std::string>{"Tyres", "Filters"})) << "no category records: the texts";
  // A fact appears when the supplier has a value for it: the fixture gives an rc and no NIF.
  EXPECT_NE(rig.find("supplier-360-fact-RC"), nullptr);
  EXPECT_EQ(rig.find("supplier-360-fact-NIF"), nullptr);

  // The whole history carries the server's totals.
  EXPECT_EQ(rig.text("supplier-360-history-totals"), "2 lines \u00B7 2 items \u00B7 qty 3 \u00B7 2\u202F400 DA");
  // A positive variance is written with its plus sign, so a rise and a fall read differently; the
  // other row has -20.
  EXPECT_EQ(rig.text("supplier-360-history-row-0-variance"), "+50 DA");
  // The invoice's status reads as a word of the language, never the server's code.
  const std::string invoiced = rig.text("supplier-360-history-row-0-subtitle");
  EXPECT_NE(invoiced.find("Paid"), std::string::npos) << invoiced;
  EXPECT_EQ(invoiced.find("paid"), std::string::npos) << invoiced;
  EXPECT_EQ(rig.text("supplier-360-history-row-1-variance"), "-20 DA");
  // A window from after its end keeps nothing, and says so without a spend.
  const std::size_t reads = rig.viewReads();
  // Both orders, of 4 and 20 March, lie before the 21st and after the 1st, so each bound alone
  // already shuts them out.
  screen.setFrom(Glib::Date(21, Glib::Date::MARCH, 2025));
  screen.setTo(Glib::Date(1, Glib::Date::MARCH, 2025));
  rig.settled();
  EXPECT_EQ(rig.text("supplier-360-history-totals"), "0 lines \u00B7 0 items \u00B7 qty 0 \u00B7 \u2014");
  EXPECT_EQ(rig.find("supplier-360-history-row-0"), nullptr);
  // The button that clears the window is there while a bound is set, even though no row is left to
  // show.
  EXPECT_NE(rig.find("supDirHistClear"), nullptr);
  // The window filters what is held; it never reads again.
  screen.setFrom(Glib::Date(1, Glib::Date::MARCH, 2025));
  screen.setTo(Glib::Date(10, Glib::Date::MARCH, 2025));
  // From 1 to 10 March only BC-1 of the 4th remains, with quantity 2 and 1800. These totals are
  // worked out from the rows kept, as the server's own cover the whole history.
  EXPECT_EQ(rig.text("supplier-360-history-totals"), "1 lines \u00B7 1 items \u00B7 qty 2 \u00B7 1\u202F800 DA");
  EXPECT_EQ(rig.viewReads(), reads);
  // The history is page 3 of the tabs. Lookups by name above worked without choosing it; the press
  // comes after its page is in front.
  screen.selectTab(3);
  ASSERT_TRUE(rig.press("supDirHistClear"));
  // One press drops both bounds.
  EXPECT_FALSE(screen.from() || screen.to());
}

TEST(Supplier360Screen, TheOfferDialogSendsItsExampleBody) {
  FullViewRig rig;
  rig.script();
  auto& screen = rig.open();
  screen.selectTab(2);
  ASSERT_TRUE(rig.press("supDirLogOffer"));
  ASSERT_TRUE(rig.waitShown("supDirLineWhat0-entry"));
  // The first line starts without an item, so there is nothing to save yet.
  EXPECT_FALSE(rig.sensitive("supDirOfferSave"));
  EXPECT_EQ(rig.find("supDirLineRemove0"), nullptr) << "a single line cannot go";
  rig.entry("supDirLineWhat0")->set_text("Filtre");
  ASSERT_TRUE(rig.press("supDirAddLine"));
  rig.entry("supDirLineWhat1")->set_text("Huile");
  rig.entry("supDirLineQty1")->set_text("0");
  rig.entry("supDirLinePrice1")->set_text("1200");
  EXPECT_FALSE(rig.sensitive("supDirOfferSave")) << "a quantity of 0";
  // A decimal comma is accepted: "2,5" goes out as 2.5.
  rig.entry("supDirLineQty1")->set_text("2,5");
  EXPECT_TRUE(rig.sensitive("supDirOfferSave"));
  rig.entry("supDirLinePrice1")->set_text("0");
  EXPECT_TRUE(rig.sensitive("supDirOfferSave")) << "a price of 0 reads";
  rig.entry("supDirLinePrice1")->set_text("1200");
  // A third line removed from the middle leaves each editor its own texts.
  ASSERT_TRUE(rig.press("supDirAddLine"));
  rig.entry("supDirLineWhat2")->set_text("Graisse");
  ASSERT_TRUE(rig.press("supDirLineRemove1"));
  EXPECT_EQ(rig.entry("supDirLineWhat0")->get_text(), "Filtre");
  EXPECT_EQ(rig.entry("supDirLineWhat1")->get_text(), "Graisse");
  EXPECT_EQ(rig.find("supDirLineWhat2-entry"), nullptr);
  // Takes "Graisse" away as well, then adds an empty line, so the offer sent consists of Filtre
  // and Huile.
  ASSERT_TRUE(rig.press("supDirLineRemove1"));
  ASSERT_TRUE(rig.press("supDirAddLine"));
  rig.entry("supDirLineWhat1")->set_text("Huile");
  rig.entry("supDirLineQty1")->set_text("2,5");
  rig.entry("supDirLinePrice1")->set_text("1200");
  ASSERT_TRUE(rig.press("supDirOfferSave"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("POST", "/suppliers/s1/offers").size() == 1; }));
  const RecordedRequest sent = rig.requests("POST", "/suppliers/s1/offers")[0];
  // Both sides are parsed, so the order of keys does not matter, but an extra field would fail.
  // The validity date, the reference and the notes were left blank and must not appear at all.
  EXPECT_EQ(nlohmann::json::parse(sent.body), nlohmann::json::parse(R"({"lines": [
      {"externalItemName": "Filtre", "quantity": 1.0},
      {"externalItemName": "Huile", "quantity": 2.5, "unitPrice": 1200.0}]})"));
  // The write carries a key by which a repeated request can be told from a new one.
  EXPECT_TRUE(sent.header("Idempotency-Key").has_value());
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Offer logged"; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.viewReads() == 2; })) << "a write ends with a fresh read";
}

TEST(Supplier360Screen, TheCatalogueDialogSendsTextOrPick) {
  struct Case {
    const char* name;
    const char* typed;
    const char* pick;  // "" for none
    const char* body;
  };
  // Typed text is trimmed and sent as externalItemName. Once an item is picked, its stockItemId
  // goes instead and the typed "Cour" is dropped, so a body never names both in these cases.
  for (const Case& c : std::vector<Case>{
           {"text", "  Dépannage ", "", R"({"externalItemName": "Dépannage", "isPreferredSupplier": false})"},
           {"pick", "Cour", "supDirCatalogPick-i2", R"({"stockItemId": "i2", "isPreferredSupplier": false})"}}) {
    SCOPED_TRACE(c.name);
    FullViewRig rig;
    rig.script();
    auto& screen = rig.open();
    screen.selectTab(1);
    ASSERT_TRUE(rig.press("supDirCatalogAdd"));
    ASSERT_TRUE(rig.waitShown("supDirCatalogWhat-entry"));
    EXPECT_FALSE(rig.sensitive("supDirCatalogSave")) << "nothing typed, nothing picked";
    rig.entry("supDirCatalogWhat")->set_text(c.typed);
    // An empty string, not a null pointer, stands for no pick, so its first character is tested.
    if (*c.pick) {
      ASSERT_TRUE(rig.press(c.pick));
      // The picked item is shown by name and SKU, taken from the scripted stock items.
      EXPECT_EQ(rig.text("supDirCatalogPicked"), "Courroie \u00B7 C2");
    }
    EXPECT_TRUE(rig.sensitive("supDirCatalogSave"));
    ASSERT_TRUE(rig.press("supDirCatalogSave"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.requests("POST", "/suppliers/s1/catalog").size() == 1; }));
    EXPECT_EQ(nlohmann::json::parse(rig.requests("POST", "/suppliers/s1/catalog")[0].body),
              nlohmann::json::parse(c.body));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Catalogue line added"; }));
    // The opening read and the one after the write make 2.
    EXPECT_TRUE(rig.waitFor([&] { return rig.viewReads() == 2; }));
  }
}

TEST(Supplier360Screen, ConversionOpensTheOrderOrRefreshes) {
  // The two answers differ in whether the created order has an id. With one, the screen goes to
  // that order; without one there is no page to open, so it stays and reads the view again.
  for (const char* answer : {R"({"order": {"id": "o1"}})", R"({"order": {}})"}) {
    SCOPED_TRACE(answer);
    FullViewRig rig;
    // Set before the screen opens, as script() leaves this path unanswered.
    rig.backend.server.on("POST", rig.backend.api("/purchasing/orders"), LoopbackReply::json(201, answer));
    rig.script();
    auto& screen = rig.open();
    screen.selectTab(2);
    ASSERT_TRUE(rig.press("supDirToPo-q4"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Draft order created"; }));
    // The order is made from the offer and the supplier by their ids; q4 is an already accepted
    // offer, which can still be converted.
    const nlohmann::json body = nlohmann::json::parse(rig.requests("POST", "/purchasing/orders")[0].body);
    EXPECT_EQ(body.value("quoteId", ""), "q4");
    EXPECT_EQ(body.value("supplierId", ""), "s1");
    if (std::string(answer).find("o1") != std::string::npos) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/orders/o1"; }));
      // The single read is the opening one: when the order opens, the supplier's view is not read
      // again.
      EXPECT_EQ(rig.viewReads(), 1u);
    } else {
      EXPECT_TRUE(rig.waitFor([&] { return rig.viewReads() == 2; }));
      EXPECT_EQ(rig.router->location().path(), "/supply/directory/s1");
    }
  }
}

TEST(Supplier360Screen, AConversionIsSentOnceAndRetriedUnderItsKey) {
  FullViewRig rig;
  LoopbackReply held = LoopbackReply::json(201, R"({"order": {}})");
  // A held reply is kept back until releaseHeld(), which leaves the conversion running for as long
  // as the test needs to look at it.
  held.held = true;
  LoopbackReply dropped;
  dropped.dropConnection = true;
  int answered = 0;
  // Only the first request loses its connection; the retry and the later conversion of q4 both get
  // the held reply.
  rig.backend.server.on("POST", rig.backend.api("/purchasing/orders"), [&](const RecordedRequest&) {
    return ++answered == 1 ? dropped : held;
  });
  rig.script();
  auto& screen = rig.open();
  screen.selectTab(2);
  // The answer is lost on the way: the retry names the same order.
  ASSERT_TRUE(rig.press("supDirToPo-q1"));
  // Waits for the message and for the button to come back on, since the button is off while a
  // conversion runs and could not take the second press.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snack().empty() && rig.sensitive("supDirToPo-q1"); }));
  ASSERT_TRUE(rig.press("supDirToPo-q1"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.waitingCount() == 1; }));
  // While it runs the button is off, and a second press sends nothing.
  EXPECT_FALSE(rig.sensitive("supDirToPo-q1"));
  // Calls the screen directly, past the disabled button, to show that the screen itself also turns
  // away a second conversion of an offer already under way. An offer with just its id is enough to
  // be recognised as q1.
  screen.convertToPo(app::suppliers::SupplierOffer::fromJson({{"id", "q1"}}));
  // Gives the main loop a turn, so that a request started by the call above would be under way
  // before the held one ends.
  ui_test::pumpPending();
  rig.backend.server.releaseHeld();
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Draft order created"; }));
  const auto sent = rig.requests("POST", "/purchasing/orders");
  // The lost attempt and its retry make two; the direct call added none.
  ASSERT_EQ(sent.size(), 2u);
  // The key stays with the offer after a failure. If the first request did reach the server, the
  // shared key shows that the second asks for the same order and not for another one.
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_TRUE(sent[0].header("Idempotency-Key").has_value());
  // Another offer converts under a key of its own.
  ASSERT_TRUE(rig.press("supDirToPo-q4"));
  // This reply is held too, so the test waits for the request to arrive and then releases it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requests("POST", "/purchasing/orders").size() == 3; }));
  rig.backend.server.releaseHeld();
  EXPECT_NE(rig.requests("POST", "/purchasing/orders")[2].header("Idempotency-Key"),
            sent[0].header("Idempotency-Key"));
  // Lets the last conversion finish before the rig is taken down.
  rig.settled();
}

TEST(Supplier360Screen, DecisionsAndAConfirmedRemoval) {
  FullViewRig rig;
  rig.script();
  auto& screen = rig.open();
  screen.selectTab(2);
  ASSERT_TRUE(rig.press("supDirAccept-q1"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Offer accepted"; }));
  const auto decided = rig.requests("POST", "/purchasing/offers/q1/status");
  ASSERT_EQ(decided.size(), 1u);
  // The button's decision travels as a status in upper case, in the body; the offer's id is in the
  // path.
  EXPECT_EQ(nlohmann::json::parse(decided[0].body).value("status", ""), "ACCEPTED");
  EXPECT_TRUE(rig.waitFor([&] { return rig.viewReads() == 2; }));

  screen.selectTab(1);
  // Cancelled, nothing goes; confirmed, the DELETE.
  ASSERT_TRUE(rig.press("supDirCatalogDel-c1"));
  ASSERT_TRUE(rig.press("cancel"));
  // The pending events are run first, so a DELETE sent in spite of the cancel would have had its
  // chance to start.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.requests("DELETE", "/supplier-catalog/").empty());
  // The cancelled dialog is gone, so the removal is asked for again and gets a new confirmation.
  ASSERT_TRUE(rig.press("supDirCatalogDel-c1"));
  EXPECT_EQ(rig.text("fleet-confirm-title"), "Remove from catalogue");
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Catalogue line removed"; }));
  EXPECT_EQ(rig.requests("DELETE", "/supplier-catalog/c1").size(), 1u);
  // Opening, the decision and the removal each read the view once; the cancelled removal did not.
  EXPECT_TRUE(rig.waitFor([&] { return rig.viewReads() == 3; }));
  // A line with a stock item opens it; one without does nothing.
  EXPECT_EQ(rig.findAs<Gtk::Button>("supDirCatalogRow-c2"), nullptr);
}

TEST(Supplier360Screen, ACatalogueLineOpensItsStockItemForThoseWhoMay) {
  for (const bool stock : {true, false}) {
    SCOPED_TRACE(stock);
    std::set<std::string> held{"purchasing.read"};
    if (stock) held.insert("stock.read");
    FullViewRig rig(held);
    rig.script();
    auto& screen = rig.open();
    screen.selectTab(1);
    // The row is a button only when stock.read is held. The typed lookup gives null for a widget
    // of another kind, so a row shown as plain content counts as not openable.
    EXPECT_EQ(rig.findAs<Gtk::Button>("supDirCatalogRow-c1") != nullptr, stock);
    EXPECT_EQ(rig.findAs<Gtk::Button>("supDirCatalogRow-c2"), nullptr) << "no stock item, nothing to open";
    // The line's itemName is empty, so its externalItemName serves as the title.
    EXPECT_EQ(rig.text("supDirCatalogRow-c2-title"), "Dépannage");
    if (stock) {
      ASSERT_TRUE(rig.press("supDirCatalogRow-c1"));
      // The path takes the stock item's id, i1, and not the catalogue line's id, c1. The location
      // has changed as soon as the press returns, so no wait is needed.
      EXPECT_EQ(rig.router->location().path(), "/supply/stock/i1");
    }
  }
}

TEST(Supplier360Screen, TheExportKeepsItsFileInTheExportsFolder) {
  FullViewRig rig;
  rig.script();
  // An id with slashes and dots has to be handled in two ways: encoded in the request path, where
  // it must remain one segment, and rewritten in the file name, where a slash would start another
  // folder.
  auto& screen = rig.open("a/../b");
  screen.selectTab(3);
  screen.setFrom(Glib::Date(1, Glib::Date::MARCH, 2025));
  // The button's name contains the request path, so the encoded id appears here as well.
  const std::string button = "report-export-/suppliers/a%2F..%2Fb/history";
  ASSERT_TRUE(rig.press(button));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.clipboard.empty(); }));
  EXPECT_EQ(rig.clipboard, "date,item\n2025-03-04,Filtre\n");
  // Each slash becomes an underscore and the dots stay, so "a/../b" turns into "a_.._b" and the
  // file lies directly in exports.
  const std::filesystem::path file = rig.scratch.path() + "/exports/suppliers-history-a_.._b.csv";
  EXPECT_TRUE(std::filesystem::exists(file));
  const auto asked = rig.requests("GET", "/suppliers/a%2F..%2Fb/history");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].queryValue("from"), "2025-03-01");
  // Only the start was set; an open end leaves the parameter out instead of sending it empty.
  EXPECT_EQ(asked[0].queryValue("to"), std::nullopt);
  EXPECT_EQ(asked[0].queryValue("format"), "csv");
  // The message names the file, so the user can find the export.
  EXPECT_TRUE(rig.waitFor([&] { return rig.snack().find("suppliers-history-a_.._b.csv") != std::string::npos; }));
}

}  // namespace
