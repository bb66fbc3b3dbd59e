// The order form: the edit's body, the lines' validity, the keys of repeated saves, and
// the dialog against the scripted backend over a real store (saved, queued, refused,
// changed by someone else).
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "data/office/order_detail.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_numbers.h"
#include "features/purchase_office/order_form_dialog.h"
#include "framework/ui/finalised.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::OrderDetail;
using app::office::OrderDraftLine;
using fw::Json;
using testsupport::LoopbackReply;

// Line l1 comes from a request and has a price. Line l2 has no requestLineId, no unitPrice and an
// empty unit, so both kinds of line go through each body built from this order. Version 4 is what
// an edit sends back as expectedVersion, and s1 is the supplier that FormRig's default list marks
// inactive.
const char* kOrder = R"({"order": {"id": "o1", "number": "BC-9", "status": "draft", "supplierId": "s1",
  "supplierName": "Atlas", "notes": "old", "expectedAt": "2026-03-05", "version": 4},
  "lines": [{"id": "l1", "requestLineId": "r7", "itemType": "part", "description": "Filtre", "quantity": 2,
             "unit": "pcs", "unitPrice": 100},
            {"id": "l2", "itemType": "other", "description": "Gants", "quantity": 3, "unit": ""}]})";

// The bodies are compared as parsed Json, and the order of the keys is checked apart from that, on
// the dumped text.
TEST(OrderForm, ThePatchBody) {
  const OrderDetail order = OrderDetail::fromJson(Json::parse(kOrder));
  const auto lines = order.draftLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].unit, "pcs") << "an empty unit edits as pcs";
  // Midnight local time; the body carries the calendar day alone, "2026-04-01", with no time or
  // zone.
  const auto day = Glib::DateTime::create_local(2026, 4, 1, 0, 0, 0);
  const struct {
    const char* what;
    std::optional<Glib::DateTime> day;
    std::string notes;
    // Given s1, the order's own supplier, the body has no supplierId at all; given s2 it names s2.
    // A day or notes taken away are sent as null instead, so that the server clears them, and
    // notes of blanks only count as none.
    std::optional<std::string> supplier;
    const char* body;
  } cases[] = {
      {"kept supplier, cleared day and notes", std::nullopt, "  ", "s1",
       R"({"expectedAt":null,"notes":null,"lines":[{"requestLineId":"r7","itemType":"part","description":"Filtre","quantity":2.0,"unit":"pcs","unitPrice":100.0},{"itemType":"other","description":"Gants","quantity":3.0,"unit":"pcs","unitPrice":0.0}],"expectedVersion":4})"},
      {"another supplier, a day and notes", day, " livrer au dépôt ", "s2",
       R"({"supplierId":"s2","expectedAt":"2026-04-01","notes":"livrer au dépôt","lines":[{"requestLineId":"r7","itemType":"part","description":"Filtre","quantity":2.0,"unit":"pcs","unitPrice":100.0},{"itemType":"other","description":"Gants","quantity":3.0,"unit":"pcs","unitPrice":0.0}],"expectedVersion":4})"},
  };
  // In both bodies l2 goes out with unit "pcs" and unitPrice 0.0, the values its draft line has in
  // place of what kOrder leaves open.
  for (const auto& c : cases)
    EXPECT_EQ(app::office::buildOrderPatchPayload(order, c.day, lines, c.notes, c.supplier), Json::parse(c.body))
        << c.what;
  // the keys stand in this order, "expectedVersion" last
  const std::string text = app::office::buildOrderPatchPayload(order, day, lines, "", "s2").dump();
  // If "supplierId" were missing, find would give npos, the largest size_t, and the comparison
  // would fail too.
  EXPECT_LT(text.find("\"supplierId\""), text.find("\"expectedAt\""));
  EXPECT_LT(text.find("\"lines\""), text.find("\"expectedVersion\""));
  // The closing brace in the expected ending proves that no key follows the version, and that 4 is
  // written as a whole number, not as 4.0.
  EXPECT_TRUE(text.ends_with("\"expectedVersion\":4}"));
}

// Zero divides the two numbers differently: a quantity must be above it, while a price may be
// equal to it. NaN needs its own cases because every ordered comparison with it is false, so a
// test such as "quantity <= 0" alone would let it through.
TEST(OrderForm, LineValidity) {
  const struct {
    const char* what;
    double quantity;
    const char* unit;
    double price;
    bool valid;
  } cases[] = {{"fine", 1, "pcs", 10, true},
               {"quantity 0", 0, "pcs", 10, false},
               {"empty unit", 1, "  ", 10, false},
               {"negative price", 1, "pcs", -1, false},
               {"price 0", 1, "pcs", 0, true},
               {"quantity not a number", std::nan(""), "pcs", 1, false},
               {"price not a number", 1, "pcs", std::nan(""), false}};
  for (const auto& c : cases) {
    // The description is the same good one in each case, so a false result can come only from the
    // quantity, the unit or the price.
    OrderDraftLine line;
    line.description = "Filtre";
    line.quantity = c.quantity;
    line.unit = c.unit;
    line.unitPrice = c.price;
    EXPECT_EQ(line.isValid(), c.valid) << c.what;
  }
}

// Shows the order form over a plain box and keeps what it closed with. open() starts the dialog's
// task, record() waits for it and writes result and closed, and the tests wait on closed. One rig
// can open several dialogs in turn if closed is set back to false before the next.
class FormRig : public ui_test::PageWindow {
 public:
  // Without a store nothing can be queued, so a save that cannot reach the server leaves the
  // dialog open. The default suppliers are one inactive, s1, and one that says nothing about it,
  // s2, which counts as active.
  explicit FormRig(bool withStore = true, std::optional<LoopbackReply> suppliers = std::nullopt) : backend(withStore) {
    backend.hold({"purchasing.manage"});
    backend.server.on("GET", apptest::SupplyBackend::api("/suppliers"),
                      suppliers.value_or(LoopbackReply::json(200, R"({"suppliers": [
      {"id": "s1", "name": "Atlas", "isActive": false}, {"id": "s2", "name": "Sud"}]})")));
  }
  // The order matters: the dialog's end lets record() write into this rig, and the window must
  // close before the members go. Members are destroyed before the base class, so leaving the
  // closing to PageWindow would be too late for opener and backend.
  ~FormRig() {
    // a dialog still open closes first, while what its result goes to is still there
    if (auto* dialog = findAs<app::office::OrderFormDialog>("order-form")) dialog->close();
    // Already true when the test itself saw the dialog close.
    waitFor([&] { return closed; });
    close();
  }

  // Without an order or a draft the form is blank. Pass withSuppliers as false when the menu is
  // expected to stay empty, or the wait for a first supplier fails. The reference returned is good
  // only while that dialog is open.
  app::office::OrderFormDialog& open(std::optional<OrderDetail> order = std::nullopt, bool withSuppliers = true,
                                     std::optional<app::office::OfficeDraft> queued = std::nullopt) {
    backend.script();
    show(opener, 1000, 800);
    // The task is spawned, not awaited, because it ends only when the dialog closes; the rest of
    // open() and the test go on beside it.
    fw::spawn(
        record(this, app::office::openOrderForm(opener, backend.container(), std::move(order), std::move(queued))),
        "test: ");
    EXPECT_TRUE(waitShown("order-form-save"));
    if (withSuppliers) EXPECT_TRUE(waitFor([&] { return supplierCount() > 0; }));
    return *findAs<app::office::OrderFormDialog>("order-form");
  }
  // Static, with the rig as a parameter, so that all the coroutine uses is kept in its own frame.
  // The result is written before closed, so whoever sees closed as true also finds the result.
  static fw::Task<void> record(FormRig* self, fw::Task<std::optional<std::string>> form) {
    self->result = co_await std::move(form);
    self->closed = true;
  }
  // A null parent makes GTK count the top-level rows, which are the menu's entries. A combo that
  // is not there yet counts as 0, so this can be polled while the dialog is being built.
  int supplierCount() {
    auto* combo = findAs<Gtk::ComboBoxText>("order-form-supplier");
    return combo ? gtk_tree_model_iter_n_children(GTK_TREE_MODEL(combo->get_model()->gobj()), nullptr) : 0;
  }
  // Types into a part of line `index`'s row: "description", "quantity", "unit" or "price".
  void type(int index, const std::string& part, const std::string& text) {
    // Looked up on each call, because adding a line draws all rows anew and an entry kept from
    // before would be gone.
    Gtk::Entry* entry = lineEntry(index, part);
    // A fatal assertion leaves only this helper; the calling test goes on with the text not typed.
    ASSERT_NE(entry, nullptr) << index << " " << part;
    entry->set_text(text);
    ui_test::pumpPending();
  }
  // The other parts have fixed names, "unit" giving "line-unit-entry". The price's name holds an
  // id that the caller does not know from the index, so it is searched for by its ends.
  Gtk::Entry* lineEntry(int index, const std::string& part) {
    Gtk::Widget* row = find("order-line-" + std::to_string(index));
    if (!row) return nullptr;
    if (part != "price") return fw::ui::findWidgetAs<Gtk::Entry>(*row, "line-" + part + "-entry");
    return priceEntry(*row);
  }
  // The price field's entry, named after the line's stock item ("price-<id>-entry").
  static Gtk::Entry* priceEntry(Gtk::Widget& widget) {
    // Searches depth first and takes the first match. A widget with a fitting name that is no
    // Gtk::Entry gives null, and the search goes on with its siblings.
    const std::string name = widget.get_name();
    if (name.starts_with("price-") && name.ends_with("-entry")) return dynamic_cast<Gtk::Entry*>(&widget);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children())
        if (Gtk::Entry* found = priceEntry(*child)) return found;
    return nullptr;
  }
  // Whether line `index` offers its remove button.
  bool removable(int index) {
    // False also when the row or the button does not exist, so a false result alone does not prove
    // that the line is there.
    Gtk::Widget* row = find("order-line-" + std::to_string(index));
    auto* remove = row ? fw::ui::findWidgetAs<Gtk::Button>(*row, "line-remove") : nullptr;
    return remove && remove->get_visible() && remove->get_sensitive();
  }
  // The prefix takes in both the list's path, where new orders are posted, and
  // "/purchasing/orders/o1", where edits are patched. The entries point to the recorded requests
  // instead of copying them, so the tests ask again after a save rather than keep an old list.
  std::vector<const testsupport::RecordedRequest*> sent(const std::string& method) {
    std::vector<const testsupport::RecordedRequest*> list;
    for (const auto& r : backend.server.requests())
      if (r.method == method && r.path.starts_with(apptest::SupplyBackend::api("/purchasing/orders")))
        list.push_back(&r);
    return list;
  }

  apptest::OfficeBackend backend;
  Gtk::Box opener{Gtk::ORIENTATION_VERTICAL, 0};
  // Holds an id once the server has the order and "" when it was queued on this computer; nullopt
  // until a dialog has given either.
  std::optional<std::string> result;
  bool closed = false;
};

// An empty supplier menu always says why; offline before the suppliers were ever loaded
// on this computer there is no saved copy to offer either.
TEST(OrderForm, AnEmptySupplierMenuSaysWhy) {
  // The same empty menu has two causes, and the note tells them apart: a list that could not be
  // had and a list that came back empty.
  struct Case {
    const char* what;
    LoopbackReply suppliers;
    const char* note;
  };
  const Case cases[] = {
      {"offline, never loaded", LoopbackReply::dropped(),
       "The suppliers have not been loaded on this computer yet and the server cannot be reached. Connect once to "
       "choose a supplier."},
      {"no supplier yet", LoopbackReply::json(200, R"({"suppliers": []})"),
       "No supplier yet. Add one in Suppliers first."},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure inside the rig's helpers too, which know nothing of the
    // table.
    SCOPED_TRACE(c.what);
    FormRig rig(true, c.suppliers);
    rig.open(std::nullopt, false);
    auto* note = rig.findAs<Gtk::Label>("order-form-no-supplier");
    ASSERT_NE(note, nullptr);
    // The label can exist before the suppliers' request has ended, so the wait is for the visible
    // state and the exact text together.
    EXPECT_TRUE(rig.waitFor([&] { return note->get_visible() && note->get_text() == c.note; })) << note->get_text();
    EXPECT_EQ(rig.supplierCount(), 0);
  }
}

TEST(OrderForm, ANewOrderSavedQueuedOrRefused) {
  {
    // Each block has its own rig, so that the requests, drafts and replies of one do not count in
    // the next.
    FormRig rig;
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders"),
                          LoopbackReply::json(201, R"({"order": {"id": "o9", "number": "BC-9"}})"));
    auto& form = rig.open();
    ui_test::pumpPending();
    EXPECT_EQ(rig.supplierCount(), 1) << "only the active supplier";
    EXPECT_FALSE(rig.removable(0)) << "a single line cannot be removed";
    // Saved with nothing filled in, so that both messages come up at once and can then be seen to
    // go one by one.
    form.save();
    // each message under its own field, going once that field is right
    auto* supplierError = rig.findAs<Gtk::Label>("order-form-supplier-error");
    auto* linesError = rig.findAs<Gtk::Label>("order-form-error");
    ASSERT_NE(supplierError, nullptr);
    ASSERT_NE(linesError, nullptr);
    EXPECT_TRUE(supplierError->get_visible());
    EXPECT_EQ(supplierError->get_text(), "Choose a supplier");
    EXPECT_TRUE(linesError->get_visible());
    EXPECT_EQ(linesError->get_text(), "A line needs a description and a quantity above zero.");
    form.setSupplier("s2");
    EXPECT_FALSE(supplierError->get_visible()) << "a supplier is chosen";
    EXPECT_TRUE(linesError->get_visible()) << "the line is still wrong";
    form.save();
    EXPECT_FALSE(supplierError->get_visible());
    EXPECT_EQ(linesError->get_text(), "A line needs a description and a quantity above zero.");
    EXPECT_TRUE(rig.sent("POST").empty()) << "nothing is sent while invalid";
    rig.type(0, "description", "Filtre à huile");
    EXPECT_FALSE(linesError->get_visible()) << "the line is right";
    // Typed the French way: the space groups the thousands and the comma starts the decimals. With
    // the new line's quantity of 1 the total is 1250.5.
    rig.type(0, "price", "1 250,5");
    EXPECT_EQ(rig.findAs<Gtk::Label>("order-form-total")->get_text().raw(),
              "Total excl. VAT: " + app::supply::formatDzd(1250.5))
        << "one at 1 250,5";
    form.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
    EXPECT_EQ(rig.result, "o9");
    // at() throws if no POST was recorded, which fails the test instead of reading past the end.
    const Json body = Json::parse(rig.sent("POST").at(0)->body);
    EXPECT_EQ(body["lines"][0]["unitPrice"], 1250.5);
    // Unlike an edit, which writes null for a day or notes taken away, a new order leaves out what
    // was not given.
    EXPECT_FALSE(body.contains("expectedAt")) << "no day, no key";
    EXPECT_FALSE(body.contains("notes"));
  }
  {
    // out of reach with the store open: closes with "", one draft; the same body again replaces it
    FormRig rig;
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders"), LoopbackReply::dropped());
    // A key belongs to the dialog that made it. The second round opens a new dialog, so the same
    // body is queued under a second key and two drafts remain.
    for (int round = 0; round < 2; ++round) {
      // Still true from the first round otherwise, and the wait below would end before the second
      // save was done.
      rig.closed = false;
      auto& form = rig.open();
      form.setSupplier("s2");
      rig.type(0, "description", "Filtre");
      form.save();
      ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
      EXPECT_EQ(rig.result, "");
    }
    const auto drafts = fw::runSync(rig.backend.office().drafts());
    ASSERT_EQ(drafts.size(), 2u) << "two dialogs, two keys";
    EXPECT_EQ(drafts[0].kind, "order");
    // The label names the supplier as the menu shows it, not by its id.
    EXPECT_EQ(drafts[0].label, "Draft order — Sud");
  }
  {
    // out of reach without a store: the dialog stays; an unchanged body keeps its key,
    // one changed character gives a new one
    FormRig rig(false);
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders"), LoopbackReply::dropped());
    auto& form = rig.open();
    form.setSupplier("s2");
    rig.type(0, "description", "Filtre");
    // The first two saves have equal bodies and share a key, so that the server can recognise a
    // repeat. The third differs by one letter and must not pass for the same order.
    for (const char* description : {"Filtre", "Filtre", "Filtres"}) {
      rig.type(0, "description", description);
      const std::size_t before = rig.sent("POST").size();
      form.save();
      // Both conditions are needed: the count shows that this round's request arrived, and the
      // sensitive button that the form has finished with it and takes another save.
      ASSERT_TRUE(
          rig.waitFor([&] { return rig.sent("POST").size() > before && rig.find("order-form-save")->is_sensitive(); }));
    }
    EXPECT_FALSE(rig.closed);
    EXPECT_EQ(rig.host.snackBars().text().raw(), "No internet. Try again when you are back online.");
    const auto posts = rig.sent("POST");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0]->header("Idempotency-Key"), posts[1]->header("Idempotency-Key"));
    EXPECT_NE(posts[1]->header("Idempotency-Key"), posts[2]->header("Idempotency-Key"));
  }
}

// A queued order opens as it was kept and is corrected under its own key, still waiting
// while the server cannot be reached.
TEST(OrderForm, AQueuedOrderIsCorrectedBeforeItGoes) {
  // The draft is queued through the office data directly, not through a form, so its key k1 is
  // known in advance.
  FormRig rig;
  rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders"), LoopbackReply::dropped());
  OrderDraftLine line;
  line.description = "Filtre";
  line.quantity = 2;
  line.unitPrice = 100;
  // Made with the form's own payload builder, so that the later comparison of whole bodies is
  // exact.
  const Json kept = app::office::buildOrderCreatePayload(rig.backend.container().read(app::effectiveOrgIdProvider),
                                                         "s2", Glib::DateTime::create_local(2026, 3, 5, 0, 0, 0),
                                                         {line}, std::string("urgent"));
  ASSERT_EQ(
      fw::runSync(rig.backend.office().createOrQueue(kept, "k1", "order", "Draft order — Sud", "/purchasing/orders")),
      app::office::SaveOutcome::queued);
  const auto queued = fw::runSync(rig.backend.office().drafts());
  ASSERT_EQ(queued.size(), 1u);
  auto& form = rig.open(std::nullopt, true, queued[0]);
  // Lets the fields fill from the draft before they are read.
  ui_test::pumpPending();
  ASSERT_NE(rig.lineEntry(0, "description"), nullptr);
  EXPECT_EQ(rig.lineEntry(0, "description")->get_text(), "Filtre");
  EXPECT_EQ(rig.findAs<Gtk::ComboBoxText>("order-form-supplier")->get_active_text(), "Sud");
  EXPECT_EQ(rig.findAs<Gtk::TextView>("order-form-notes")->get_buffer()->get_text(), "urgent");
  rig.type(0, "description", "Filtres");
  form.save();
  ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
  EXPECT_EQ(rig.result, "");
  const auto drafts = fw::runSync(rig.backend.office().drafts());
  ASSERT_EQ(drafts.size(), 1u) << "corrected, not added";
  EXPECT_EQ(drafts[0].key, "k1");
  // A copy of the first body with one field changed: equality then proves that the rest went
  // through the form and back without loss.
  Json corrected = kept;
  corrected["lines"][0]["description"] = "Filtres";
  EXPECT_EQ(drafts[0].body, corrected) << "the day, the supplier and the notes kept";
  // The first queueing tried the server as well, so the form's own attempt is the last POST.
  const auto posts = rig.sent("POST");
  ASSERT_FALSE(posts.empty());
  EXPECT_EQ(posts.back()->header("Idempotency-Key"), "k1");
}

// Each added line draws the lines again: the rows drawn before are deleted, not kept.
TEST(OrderForm, LinesDrawnAgainLeaveNoOldRowsAlive) {
  FormRig rig;
  rig.open();
  ui_test::Finalised drawnBefore;
  for (int added = 1; added <= 3; ++added) {
    // Watched before the press, while it is still the row on show. Three rounds watch three
    // successive rows of the same name, and none may outlive the next drawing.
    drawnBefore.watch(*rig.find("order-line-0"));
    ASSERT_TRUE(rig.press("order-form-add-line"));
    ui_test::pumpPending();
    // Indices start at 0 and the form opens with one line, so after the first press the newest row
    // is order-line-1.
    ASSERT_NE(rig.find("order-line-" + std::to_string(added)), nullptr);
  }
  EXPECT_EQ(drawnBefore.alive(), 0);
  EXPECT_TRUE(rig.removable(0)) << "the rows drawn last still work";
}

TEST(OrderForm, AnEditChangedBySomeoneElse) {
  // Both answers close the form with the order's id; they differ in whether a second PATCH is
  // sent.
  for (const char* choice : {"applyAgain", "reload"}) {
    FormRig rig;
    // The 409 carries the server's version, 7, which the second attempt must use in place of the 4
    // the form was opened with. The 200 is reached only by "applyAgain".
    rig.backend.server.on(
        "PATCH", apptest::SupplyBackend::api("/purchasing/orders/o1"),
        testsupport::LoopbackServer::sequence(
            {LoopbackReply::json(409, R"({"error": "version_conflict", "current": {"id": "o1", "version": 7}})"),
             LoopbackReply::json(200, R"({"order": {"id": "o1", "version": 8}})")}));
    rig.open(OrderDetail::fromJson(Json::parse(kOrder)));
    // s1 is inactive and would be left out for a new order, but it is this order's supplier: with
    // s2 that makes two.
    EXPECT_TRUE(rig.waitFor([&] { return rig.supplierCount() == 2; })) << "the chosen supplier stays although inactive";
    EXPECT_TRUE(rig.removable(1)) << "two lines, each removable";
    rig.findAs<app::office::OrderFormDialog>("order-form")->save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("office-conflict") != nullptr; }));
    ui_test::pumpPending();
    rig.findAs<Gtk::Button>(choice)->clicked();
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; })) << choice;
    EXPECT_EQ(rig.result, "o1");
    const auto patches = rig.sent("PATCH");
    if (std::string(choice) == "applyAgain") {
      ASSERT_EQ(patches.size(), 2u);
      EXPECT_EQ(Json::parse(patches[0]->body)["expectedVersion"], 4);
      EXPECT_EQ(Json::parse(patches[1]->body)["expectedVersion"], 7) << "the server's version";
      // The new expectedVersion makes it another body, and another body needs another key.
      EXPECT_NE(patches[0]->header("Idempotency-Key"), patches[1]->header("Idempotency-Key"));
      EXPECT_FALSE(Json::parse(patches[1]->body).contains("supplierId")) << "the supplier was kept";
    } else {
      EXPECT_EQ(patches.size(), 1u);
    }
  }
}

}  // namespace
