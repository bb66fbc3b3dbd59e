// The supplier invoices register under Xvfb against the scripted backend: the filters and
// the unpaid total of the rows shown, the red overdue rows, where an invoice opens at each
// width, the keys, the route's invoice and a recorded invoice opening, and the rights.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_shortcuts.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "features/supplier_invoices/invoices_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// GDK reports the Alt key as MOD1; the two stepping keys are pressed with it.
const Gdk::ModifierType kAlt = Gdk::MOD1_MASK;

// "yyyy-MM-dd" of the local day `days` from today.
std::string day(int days) {
  // Days are counted from now rather than written out, so the overdue row stays overdue whenever
  // the suite runs. The shift is made on a real calendar date, so day(1) on 31 December gives 1
  // January of the next year.
  Glib::Date date;
  date.set_time_current();
  date.add_days(days);
  return date.format_string("%Y-%m-%d").raw();
}

// Three invoices of 1 000, 2 000 and 3 000 dinars: the first due tomorrow, the second paid
// (due yesterday, by a transfer whose reference no row shows), the third approved and due
// yesterday.
Json fixture() {
  // The unpaid total of the whole list is 1000 + 3000 = 4000, since the paid 2000 never counts. i3
  // carries no supplierName and no orderNumber, which exercises the row text with gaps, and its
  // number starts with an accented capital, which exercises a search typed in lower case.
  return Json{{"invoices", Json::array({{{"id", "i1"},
                                         {"invoiceNumber", "FA-100"},
                                         {"status", "received"},
                                         {"supplierName", "Atlas"},
                                         {"orderNumber", "BC-7"},
                                         {"totalAmount", 1000},
                                         {"dueDate", day(1)}},
                                        {{"id", "i2"},
                                         {"invoiceNumber", "FA-200"},
                                         {"status", "paid"},
                                         {"supplierName", "Sud"},
                                         {"totalAmount", 2000},
                                         {"dueDate", day(-1)},
                                         {"paymentRef", "VIR-5512"}},
                                        {{"id", "i3"},
                                         {"invoiceNumber", "ÉCO-3"},
                                         {"status", "approved"},
                                         {"totalAmount", 3000},
                                         {"dueDate", day(-1)}}})}};
}

// One register in its own window with its own backend, router and invoice list, so a test can run
// several side by side. A test first sets rights or language, then calls script() or registers its
// own replies, and calls open() last, because opening is what sends the first list request.
class InvoicesRig : public ui_test::PageWindow {
 public:
  // The routes lead to plain label pages: the tests look at the router's stack, not at the
  // router's own pages. The invoice route is nested under the register, so its path is
  // /supply/invoices/:id. The rights held here allow recording; a test that needs fewer calls
  // hold() again before opening.
  InvoicesRig() {
    fw::RouterOptions options;
    options.routes.push_back(apptest::labelPage("/supply/invoices", {apptest::labelPage(":id")}));
    options.routes.push_back(apptest::labelPage("/supply/orders/:id"));
    options.initialLocation = "/supply/invoices";
    router = std::make_unique<fw::Router>(std::move(options));
    backend.hold({"purchasing.invoices.manage", "purchasing.read"});
  }
  // Closing has to happen in this destructor body, while backend and router still exist. The
  // screen was given both, and the base class destructor runs only after these members are gone.
  ~InvoicesRig() { close(); }

  // The list, detail and POST handlers read or change the rig's list when a request arrives, not
  // when they are registered, so an invoice that was posted is part of the next list reply. They
  // hold this, so the rig must stay where it was built.
  void script() {
    const std::string prefix = apptest::SupplyBackend::api("/purchasing/invoices");
    backend.server.on("GET", prefix, [this](const RecordedRequest&) { return LoopbackReply::json(200, list.dump()); });
    // The prefix is captured by value because it is a local of script() and the requests come
    // after it has returned.
    backend.server.on("GET", prefix + "/*", [this, prefix](const RecordedRequest& r) {
      // The + 1 skips the slash after the prefix: a path ending in /purchasing/invoices/i2 leaves
      // "i2".
      const std::string id = r.path.substr(prefix.size() + 1);
      for (const Json& row : list["invoices"])
        if (row["id"] == id) return LoopbackReply::json(200, Json{{"invoice", row}}.dump());
      return LoopbackReply::json(404, R"({"error": "not_found"})");
    });
    // The reply echoes the posted fields and adds what the server decides, the id i9 and the
    // status. The same object goes to the head of the list, so the reload after saving shows it as
    // a row.
    backend.server.on("POST", prefix, [this](const RecordedRequest& r) {
      Json made = Json::parse(r.body);
      made["id"] = "i9";
      made["status"] = "received";
      list["invoices"].insert(list["invoices"].begin(), made);
      return LoopbackReply::json(201, Json{{"invoice", made}}.dump());
    });
    // The id s1 is the one the recording test chooses in the form.
    backend.server.on("GET", apptest::SupplyBackend::api("/suppliers"),
                      LoopbackReply::json(200, R"({"suppliers": [{"id": "s1", "name": "Atlas"}]})"));
    backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders"),
                      LoopbackReply::json(200, R"({"orders": []})"));
    backend.script();
  }

  // The window's widget tree owns the managed screen, so the reference holds only while the page
  // is up. Rows, empty note and error all end the wait, which lets the failure tests open the same
  // way. The check is an EXPECT because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  app::office::OfficeInvoicesScreen& open(int width, std::optional<std::string> id = std::nullopt) {
    auto& screen =
        show(*Gtk::make_managed<app::office::OfficeInvoicesScreen>(backend.container(), *router, id), width, 800);
    resizeTo(width);
    EXPECT_TRUE(waitFor(
        [&] { return shows("office-invoices-rows") || shows("office-invoices-empty") || shows("supply-error"); }));
    return screen;
  }
  // A GTK resize is only a request, and the new allocation arrives through the main loop. The
  // exact width is awaited because the tests sit one pixel either side of a breakpoint, 599 or
  // 899. A failed ASSERT here leaves this method only, not the calling test.
  void resizeTo(int width) {
    window.resize(width, 800);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20)))
        << width;
    // Extra rounds let layout work that was set off by the new width run before anything is read.
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  bool detachedOnTop() const { return router->stack().top().kind == fw::RoutePage::Kind::detached; }
  // Builds the page on top of the router's stack by running its builder; nothing here puts it in
  // the window. Each call makes a new widget that the caller must delete, and the result is null
  // when the top page is not a detached one.
  Gtk::Widget* pushedPage() {
    if (!detachedOnTop()) return nullptr;
    return router->stack().top().builder(*router, router->stack().top().match);
  }
  // Counts requests for one path, so the list and a single invoice are counted apart.
  std::size_t gets(const std::string& path) const {
    return backend.server.countOf("GET", apptest::SupplyBackend::api(path));
  }
  // Null while no form is open, which is how the tests wait for it to close.
  app::office::InvoiceFormDialog* form() { return findAs<app::office::InvoiceFormDialog>("invoice-form"); }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
  Json list = fixture();
};

TEST(InvoicesRegister, FiltersAndTheUnpaidTotalOfTheRowsShown) {
  const struct {
    const char* search;
    const char* status;
    bool overdueOnly;
    std::vector<std::string> shown;
    const char* total;
  } cases[] = {
      {"", "", false, {"i1", "i2", "i3"}, "Unpaid in this list: 4\u202F000 DA"},
      {"", "paid", false, {"i2"}, "Unpaid in this list: 0 DA"},
      {"", "", true, {"i3"}, "Unpaid in this list: 3\u202F000 DA"},  // the paid one is never overdue
      {"", "paid", true, {}, "Unpaid in this list: 0 DA"},
      {"fa-1", "", false, {"i1"}, "Unpaid in this list: 1\u202F000 DA"},  // a number in upper case
      {"vir-55", "", false, {"i2"}, "Unpaid in this list: 0 DA"},         // the payment reference, not shown
      {"  éco ", "", false, {"i3"}, "Unpaid in this list: 3\u202F000 DA"},
      {"bc-7", "received", false, {"i1"}, "Unpaid in this list: 1\u202F000 DA"},  // the order number
      {"atlas", "approved", false, {}, "Unpaid in this list: 0 DA"},
      {"   ", "", false, {"i1", "i2", "i3"}, "Unpaid in this list: 4\u202F000 DA"},
  };
  InvoicesRig rig;
  rig.script();
  auto& screen = rig.open(1000);
  for (const auto& c : cases) {
    // All three are set in each case, with "" clearing a filter, so nothing carries over from the
    // case before.
    screen.setSearch(c.search);
    screen.setFilter("status", c.status);
    screen.setFilter("overdue", c.overdueOnly ? "1" : "");
    ui_test::pumpPending();
    EXPECT_EQ(screen.shownIds(), c.shown) << c.search << "|" << c.status << "|" << c.overdueOnly;
    EXPECT_EQ(rig.text("office-invoices-summary"), c.total) << c.search << "|" << c.status << "|" << c.overdueOnly;
    EXPECT_EQ(rig.shows("office-invoices-empty"), c.shown.empty()) << c.search;
    // the chip shows the flag however it was set
    auto* chip = rig.findAs<Gtk::ToggleButton>("office-invoices-overdue");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->get_active(), c.overdueOnly);
  }
  // toggling the chip by hand filters too
  screen.setSearch("");
  screen.setFilter("status", "");
  screen.setFilter("overdue", "");
  // set_active() emits toggled only when the state changes, so the chip must be off at this point;
  // clearing the overdue filter above saw to that.
  rig.findAs<Gtk::ToggleButton>("office-invoices-overdue")->set_active(true);
  ui_test::pumpPending();
  EXPECT_EQ(screen.shownIds(), (std::vector<std::string>{"i3"}));
  rig.findAs<Gtk::ToggleButton>("office-invoices-overdue")->set_active(false);
  ui_test::pumpPending();
  EXPECT_EQ(screen.shownIds().size(), 3u);

  // in Arabic the amount keeps its own order after the text
  InvoicesRig arabic;
  // The language is set before open(), so the screen is built in Arabic from the start.
  arabic.backend.setLanguage("ar");
  arabic.script();
  arabic.open(1000);
  EXPECT_EQ(arabic.text("office-invoices-summary"),
            "غير المدفوع في هذه القائمة: \u2066"
            "4\u202F000 DA\u2069");
}

TEST(InvoicesRegister, RowsReadAndTurnRedWhenOverdue) {
  InvoicesRig rig;
  rig.script();
  rig.open(1000);
  auto second = [&](const std::string& id) { return rig.findAs<Gtk::Label>("office-invoices-row-" + id + "-due"); };
  // Checked up front, because the lookups below dereference the labels directly.
  ASSERT_TRUE(second("i1") && second("i2") && second("i3"));
  Glib::Date yesterday;
  yesterday.set_time_current();
  yesterday.add_days(-1);
  // A missing supplier leaves a dash, while a missing order drops its part altogether, separator
  // included. The ISO day of the reply is shown as day/month/year.
  EXPECT_EQ(second("i3")->get_text(), "— · 3\u202F000 DA · Due " + yesterday.format_string("%d/%m/%Y"))
      << "no supplier, no order";
  Glib::Date tomorrow;
  tomorrow.set_time_current();
  tomorrow.add_days(1);
  EXPECT_EQ(second("i1")->get_text(), "Atlas · BC-7 · 1\u202F000 DA · Due " + tomorrow.format_string("%d/%m/%Y"));
  // i2 was due on the same day as i3 and stays uncoloured because it is paid, so the date alone
  // does not turn a row red.
  for (const auto& [id, red] : std::vector<std::pair<std::string, bool>>{{"i1", false}, {"i2", false}, {"i3", true}}) {
    const Gdk::RGBA color = second(id)->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    // Colour channels run from 0 to 1, so 0xDC is 220 / 255, about 0.863, and 0x35 is 53 / 255,
    // about 0.208. The 0.01 margin absorbs rounding. Both must match for a red row; one differing
    // channel is enough for the others.
    EXPECT_EQ(std::abs(color.get_red() - 0xDC / 255.0) < 0.01 && std::abs(color.get_green() - 0x35 / 255.0) < 0.01, red)
        << id;
  }
}

TEST(InvoicesRegister, KeysStepRefreshAndClose) {
  InvoicesRig rig;
  rig.script();
  auto& screen = rig.open(1000);
  // Keys go straight to the shortcut table, without real key events; press() tells whether the key
  // was taken.
  auto& keys = screen.shortcuts();
  // If the search already had the focus, the Ctrl+F check below would prove nothing.
  ASSERT_FALSE(screen.toolbar().searchField().is_focus());
  EXPECT_TRUE(keys.press(GDK_KEY_f, Gdk::CONTROL_MASK));
  EXPECT_TRUE(screen.toolbar().searchField().is_focus()) << "Ctrl+F goes to the search";
  // The focus is still in the search field here, so stepping has to work from there too.
  EXPECT_TRUE(keys.press(GDK_KEY_Down, kAlt));
  EXPECT_EQ(screen.selected(), "i1") << "Alt+Down with nothing selected takes the first row";
  ASSERT_TRUE(rig.waitShown("invoice-heading"));
  keys.press(GDK_KEY_Up, kAlt);
  EXPECT_EQ(screen.selected(), "i1") << "the first row stays";
  // Three steps from i1: to i2, to i3, and a third that has nowhere to go.
  keys.press(GDK_KEY_Down, kAlt);
  keys.press(GDK_KEY_Down, kAlt);
  keys.press(GDK_KEY_Down, kAlt);
  EXPECT_EQ(screen.selected(), "i3") << "the last row stays";
  auto* row = rig.find("office-invoices-row-i3");
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->get_style_context()->has_class("office-row-selected"));

  // stepping goes through the rows shown only
  screen.setFilter("status", "received");
  // The selected i3 is hidden by the filter, and i1 is the one row left to land on.
  keys.press(GDK_KEY_Up, kAlt);
  EXPECT_EQ(screen.selected(), "i1");
  screen.setFilter("status", "");

  // F5 and Ctrl+R reload the list and the invoice shown
  for (const guint key : {static_cast<guint>(GDK_KEY_F5), static_cast<guint>(GDK_KEY_r)}) {
    ASSERT_TRUE(rig.waitFor([&] { return rig.gets("/purchasing/invoices/i1") >= 1; }));
    // Counted afresh for each key, so the requests made by F5 cannot satisfy the check for Ctrl+R.
    const std::size_t lists = rig.gets("/purchasing/invoices");
    const std::size_t details = rig.gets("/purchasing/invoices/i1");
    // F5 is pressed with no modifier, r with Ctrl.
    EXPECT_TRUE(keys.press(key, key == GDK_KEY_r ? Gdk::CONTROL_MASK : Gdk::ModifierType(0)));
    EXPECT_TRUE(rig.waitFor([&] {
      return rig.gets("/purchasing/invoices") == lists + 1 && rig.gets("/purchasing/invoices/i1") == details + 1;
    })) << key;
    EXPECT_EQ(screen.shownIds().size(), 3u) << "the rows stay through a refresh";
  }

  // Esc leaves only the list
  EXPECT_TRUE(keys.press(GDK_KEY_Escape, Gdk::ModifierType(0)));
  ui_test::pumpPending();
  EXPECT_FALSE(screen.selected());
  // The pane is gone from the widget tree, not merely hidden.
  EXPECT_FALSE(rig.find("invoice-pane"));
  EXPECT_TRUE(rig.shows("office-invoices-rows"));

  // nothing to step through: nothing happens
  screen.setSearch("no such invoice");
  keys.press(GDK_KEY_Down, kAlt);
  keys.press(GDK_KEY_Up, kAlt);
  EXPECT_FALSE(screen.selected());
}

TEST(InvoicesRegister, WhereAnInvoiceOpensAtEachWidth) {
  // The widths sit on both sides of the limits. From 900 an invoice opens beside the list, below
  // that as a page of its own; 599 adds the layout where the record button leaves the app bar.
  for (const int width : {599, 899, 900}) {
    const bool wide = width >= 900;
    // a tap on a row
    InvoicesRig rig;
    rig.script();
    auto& screen = rig.open(width);
    EXPECT_EQ(rig.shows("office-appbar-action"), width >= 600) << width;
    EXPECT_EQ(rig.shows("office-main-button"), width < 600) << width;
    ASSERT_TRUE(rig.press("office-invoices-row-i2"));
    if (wide) {
      EXPECT_EQ(screen.selected(), "i2");
      EXPECT_FALSE(rig.detachedOnTop());
      EXPECT_TRUE(rig.waitShown("invoice-heading"));
    } else {
      // On a narrower window the row is not selected; the invoice goes onto the router's stack
      // instead.
      EXPECT_FALSE(screen.selected()) << width;
      ASSERT_TRUE(rig.detachedOnTop()) << width;
      Gtk::Widget* page = rig.pushedPage();
      ASSERT_TRUE(page);
      // The tapped row hands its number on, so the page has a title at once.
      EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title")->get_text(), "FA-200");
      delete page;
    }

    // the route's invoice: beside the list when wide, else its page over the list, untitled
    InvoicesRig routed;
    routed.script();
    auto& fromRoute = routed.open(width, "i1");
    EXPECT_TRUE(routed.shows("office-invoices-rows"));
    if (wide) {
      EXPECT_EQ(fromRoute.selected(), "i1");
      EXPECT_TRUE(routed.waitShown("invoice-heading"));
      // An absence is checked next, so a page pushed by mistake gets time to show up first.
      for (int i = 0; i < 4; ++i) ui_test::pumpPending();
      EXPECT_FALSE(routed.detachedOnTop());
    } else {
      // Waited for, as the page may be pushed only after the list has come up.
      ASSERT_TRUE(routed.waitFor([&] { return routed.detachedOnTop(); })) << width;
      Gtk::Widget* page = routed.pushedPage();
      ASSERT_TRUE(page);
      // The route gives an id and no number, hence the empty title.
      EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title")->get_text(), "");
      delete page;
    }
  }
}

TEST(InvoicesRegister, ARecordedInvoiceOpens) {
  // One width for the pane and one for the page; both are at least 600, so the same app bar button
  // opens the form.
  for (const int width : {1000, 700}) {
    InvoicesRig rig;
    rig.script();
    auto& screen = rig.open(width);
    const std::size_t lists = rig.gets("/purchasing/invoices");
    ASSERT_TRUE(rig.press("office-appbar-action-button"));
    // The supplier can be chosen only once the form's lists have arrived.
    ASSERT_TRUE(rig.waitFor([&] { return rig.form() && rig.form()->listsLoaded(); }));
    app::office::InvoiceFormDialog& f = *rig.form();
    f.chooseSupplier("s1");
    f.number().entry().set_text("FA-900");
    f.amountHt().entry().set_text("500");
    f.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.form() == nullptr; })) << width;
    // One list request more than before the form was opened.
    ASSERT_TRUE(rig.waitFor([&] { return rig.gets("/purchasing/invoices") == lists + 1; })) << "the list reloads";
    if (width >= 900) {
      // The id comes from the POST reply; the form never knew it beforehand.
      EXPECT_EQ(screen.selected(), "i9");
      EXPECT_TRUE(rig.waitShown("office-invoices-row-i9"));
    } else {
      ASSERT_TRUE(rig.detachedOnTop());
      Gtk::Widget* page = rig.pushedPage();
      ASSERT_TRUE(page);
      EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title")->get_text(), "");
      delete page;
    }
  }
  // Ctrl+N opens the form as well
  InvoicesRig keyed;
  keyed.script();
  auto& screen = keyed.open(1000);
  EXPECT_TRUE(screen.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK));
  ASSERT_TRUE(keyed.waitFor([&] { return keyed.form() != nullptr; }));
  // Closed without saving, then waited for, so the form is gone before the rig is torn down.
  keyed.form()->close();
  ASSERT_TRUE(keyed.waitFor([&] { return keyed.form() == nullptr; }));
}

TEST(InvoicesRegister, WithoutTheRightNothingRecords) {
  for (const int width : {599, 1000}) {
    InvoicesRig rig;
    // Takes the place of the rights given in the constructor, and comes before the screen is
    // built.
    rig.backend.hold({"purchasing.read"});
    rig.script();
    auto& screen = rig.open(width);
    // find() rather than shows(): the buttons must not exist at all, at either width.
    EXPECT_FALSE(rig.find("office-appbar-action")) << width;
    EXPECT_FALSE(rig.find("office-main-button")) << width;
    // False means the key was not taken, so no form can follow.
    EXPECT_FALSE(screen.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK)) << width;
    ui_test::pumpPending();
    EXPECT_FALSE(rig.form());
    EXPECT_EQ(screen.shownIds().size(), 3u);
  }
}

TEST(InvoicesRegister, AFailedLoadRetriesAndAnEmptyList) {
  InvoicesRig rig;
  // The first list request gets the 500 and the next one the empty list, so pressing the error's
  // button is what brings the second reply.
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/invoices"),
                        testsupport::LoopbackServer::sequence({LoopbackReply::json(500, R"({"error": "boom"})"),
                                                               LoopbackReply::json(200, R"({"invoices": []})")}));
  rig.backend.script();
  rig.open(1000);
  ASSERT_TRUE(rig.waitShown("supply-error"));
  // No total is shown over a failed load, where 0 DA would read as a real sum.
  EXPECT_FALSE(rig.shows("office-invoices-summary"));
  ASSERT_TRUE(rig.press("supply-error-action"));
  ASSERT_TRUE(rig.waitShown("office-invoices-empty"));
  EXPECT_EQ(rig.text("office-invoices-summary"), "Unpaid in this list: 0 DA");

  // the server out of reach: the saved copy under its banner, totalled like a fresh list
  InvoicesRig offline;
  // The connection is dropped without any reply, unlike the 500 above, which is an answer.
  offline.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/invoices"), LoopbackReply::dropped());
  // The saved copy keeps the time it was taken beside the reply body, in the shape the server
  // sends. It must be stored before the screen opens.
  offline.backend.setMeta("office.cache.invoices", Json{{"at", "2026-03-04T09:30:00Z"}, {"data", fixture()}}.dump());
  offline.backend.script();
  auto& fromCopy = offline.open(1000);
  ASSERT_TRUE(offline.waitShown("cached-banner"));
  // 09:30 UTC falls on 4 March in local time as well, from nine and a half hours behind UTC to
  // fourteen ahead, so the day holds in either reading.
  EXPECT_NE(offline.text("cached-banner-text").find("04/03/2026"), std::string::npos)
      << offline.text("cached-banner-text");
  EXPECT_EQ(fromCopy.shownIds().size(), 3u);
  EXPECT_EQ(offline.text("office-invoices-summary"), "Unpaid in this list: 4\u202F000 DA");
}

}  // namespace
