// The invoice form and the quote save under Xvfb against the scripted backend: the total
// that follows HT and VAT until typed, the due day from the supplier's terms, the order
// candidates, the body sent, the keys of repeated saves, the refusals (a taken number, a
// possible duplicate with "OK" alone), Ctrl+Enter, and the quote save offline.
#include <async/spawn.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "components/office/office_form_saves.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::InvoiceFormDialog;
using app::office::InvoiceFormParams;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The three suppliers cover the cases of the due day: s1 gives today + 30, s2 has no terms and
// leaves the day empty, s3 gives today + 60 and is inactive yet still offered.
constexpr const char* kSuppliers = R"({"suppliers": [
    {"id": "s1", "name": "Cosider", "paymentTermsDays": 30},
    {"id": "s2", "name": "ENGOA"},
    {"id": "s3", "name": "Lafarge", "paymentTermsDays": 60, "isActive": false}]})";
// Of these, the form offers only the sent, received and partially received orders of the chosen
// supplier: s1 gets o1 and o5, not the draft o2 or the cancelled o3, and s2 gets o4.
constexpr const char* kOrders = R"({"orders": [
    {"id": "o1", "number": "BC-1", "supplierId": "s1", "status": "sent"},
    {"id": "o2", "number": "BC-2", "supplierId": "s1", "status": "draft"},
    {"id": "o3", "number": "BC-3", "supplierId": "s1", "status": "cancelled"},
    {"id": "o4", "number": "BC-4", "supplierId": "s2", "status": "received"},
    {"id": "o5", "number": "BC-5", "supplierId": "s1", "status": "partially_received"}]})";

// Counts from today's local date; a negative count goes back, so plusDays(-10) is ten days ago.
Glib::Date plusDays(int days) {
  Glib::Date day;
  day.set_time_current();
  day.add_days(days);
  return day;
}

// Lists the ids in the order of the model's rows, so a comparison checks the order of the options
// too. The id "" is kept: it is the "No purchase order" row.
std::vector<std::string> optionIds(Gtk::ComboBoxText& combo) {
  std::vector<std::string> ids;
  auto model = combo.get_model();
  Gtk::TreeModelColumn<Glib::ustring> idColumn;
  for (const auto& row : model->children()) {
    Glib::ustring id;
    row.get_value(combo.get_id_column(), id);
    ids.push_back(id);
  }
  return ids;
}

class InvoiceFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The body is read from suppliers_ at each request, so a test can change the list as long as
    // it does so before open(). The orders below are fixed at this point.
    backend_.server.on("GET", backend_.api("/suppliers"),
                       [this](const RecordedRequest&) { return LoopbackReply::json(200, suppliers_); });
    backend_.server.on("GET", backend_.api("/purchasing/orders"), LoopbackReply::json(200, kOrders));
    // Each post is recorded before it is answered, so posts_ also counts those that are refused,
    // dropped or left without an answer.
    backend_.server.on("POST", backend_.api("/purchasing/invoices"), [this](const RecordedRequest& r) {
      posts_.push_back(r);
      // Queued replies go out in order, one per post; once the queue is empty, a post succeeds
      // with the id inv-9.
      if (!replies_.empty()) {
        LoopbackReply reply = replies_.front();
        replies_.erase(replies_.begin());
        return reply;
      }
      return LoopbackReply::json(201, R"({"invoice": {"id": "inv-9", "invoiceNumber": "FA-1"}})");
    });
    host_.setContent(page_);
    window_.set_default_size(1000, 760);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // A form still open has a coroutine waiting on it that uses the page and the backend. Closing it
  // and waiting for the result lets that coroutine finish before the members are destroyed.
  void TearDown() override {
    // The outer optional is the one tested: empty means the form has not closed, while a form
    // closed without saving sets it to an empty inner value.
    if (opened_ && !*result_) {
      if (auto* dialog = form()) dialog->close();
      ui_test::pumpUntil([&] { return result_->has_value(); });
    }
    ui_test::pumpPending();
  }

  // Returns once the form is shown and both lists have come, so a test can pick a supplier at
  // once. What the form depends on (suppliers_, extra overrides) has to be set before the call.
  InvoiceFormDialog& open(InvoiceFormParams params = {}) {
    opened_ = true;
    fw::spawn(record(app::office::openInvoiceForm(page_, backend_.container(), std::move(params)), result_), "form: ");
    ui_test::pumpUntil([&] { return form() != nullptr; });
    // The supplier and order lists.
    ui_test::pumpUntil([&] { return form()->listsLoaded(); });
    ui_test::pumpPending();
    return *form();
  }

  // The shared pointer is taken by value and so lives in the coroutine's frame: the result has
  // somewhere to go for as long as the coroutine runs.
  static fw::Task<void> record(fw::Task<std::optional<std::string>> opening,
                               std::shared_ptr<std::optional<std::optional<std::string>>> into) {
    *into = co_await std::move(opening);
  }

  // Looks the form up afresh on each call and gives null once it has closed, which is how the
  // helpers notice that it has gone.
  InvoiceFormDialog* form() { return fw::ui::findWidgetAs<InvoiceFormDialog>(host_, "invoice-form"); }
  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host_, name); }
  Gtk::ComboBoxText* combo(const std::string& key) {
    return fw::ui::findWidgetAs<Gtk::ComboBoxText>(host_, key + "-combo");
  }

  // Needs at least one recorded post, since back() on an empty vector is undefined.
  fw::Json lastBody() const { return fw::Json::parse(posts_.back().body); }
  // A post without the header gives "", so two missing keys would compare equal; an index past the
  // recorded posts throws.
  std::string key(std::size_t i) const { return posts_.at(i).header("Idempotency-Key").value_or(""); }

  // Sets the entries' text as typing would, so the form's change handling runs. VAT, total and
  // order are not set here.
  void fill(InvoiceFormDialog& f, const std::string& supplier, const std::string& number, const std::string& ht) {
    f.chooseSupplier(supplier);
    f.number().entry().set_text(number);
    f.amountHt().entry().set_text(ht);
  }

  // The second argument is the total number of posts recorded since the test began, not the number
  // this save adds: the third post of a test is awaited with 3. After a save that succeeds, the
  // form is closed and the reference must not be used again.
  void saveAndWait(InvoiceFormDialog& f, std::size_t posts) {
    f.save();
    // A saved form closes and goes.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() >= posts && (!form() || !form()->busy()); })) << posts;
    ui_test::pumpPending();
  }

  // Declared first and so destroyed last: the window, the host and the page go while the backend
  // is still there.
  apptest::OfficeBackend backend_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  std::string suppliers_ = kSuppliers;
  std::vector<RecordedRequest> posts_;
  std::vector<LoopbackReply> replies_;
  bool opened_ = false;
  // Shared with record(), which fills it when the form closes.
  std::shared_ptr<std::optional<std::optional<std::string>>> result_ =
      std::make_shared<std::optional<std::optional<std::string>>>();
};

TEST_F(InvoiceFormTest, TotalFollowsHtAndVatUntilTypedByHand) {
  InvoiceFormDialog& f = open();
  struct Step {
    fw::ui::TextField* field;
    std::string typed;
    std::string total;
  };
  // The steps build on each other, as each sets one field and leaves the other as it was. "1
  // 234,50" comes while VAT is still 190, so the total is 1234.5 + 190 = 1424.5; then 10.5 + 190 =
  // 200.5.
  const std::vector<Step> steps{
      {&f.amountHt(), "1000", "1000"},
      {&f.vat(), "190", "1190"},
      {&f.vat(), "", "1000"},           // empty VAT
      {&f.amountHt(), "١٠٠٠", "1000"},  // Arabic-Indic digits
      {&f.vat(), "۱۹۰", "1190"},        // Eastern Arabic-Indic digits
      {&f.amountHt(), "1 234,50", "1424.5"},
      {&f.amountHt(), "10.5", "200.5"},
  };
  for (const Step& s : steps) {
    s.field->entry().set_text(s.typed);
    EXPECT_EQ(f.total().text(), s.total) << s.typed;
  }
  // The characters the amounts refuse.
  f.amountHt().entry().set_text("-12a,5");
  // The minus and the letter are dropped and the comma stays as the decimal sign, which leaves
  // "12,5".
  EXPECT_EQ(f.amountHt().text(), "12,5");
  // A hand edit stops it for good, even once erased; the save then sends HT + VAT.
  f.total().entry().set_text("999");
  f.amountHt().entry().set_text("1000");
  // Following the amounts would have given 1000 + 190 = 1190 here.
  EXPECT_EQ(f.total().text(), "999");
  f.total().entry().set_text("");
  f.vat().entry().set_text("190");
  EXPECT_EQ(f.total().text(), "");
  // The total is still empty and VAT still 190, so the body has to carry 1000 + 190 = 1190
  // although the field shows nothing.
  fill(f, "s2", "FA-1", "1000");
  // A picture is taken only when the variable names a directory. The condition below is false
  // throughout, so that wait lasts its full 300 ms.
  if (const char* shots = std::getenv("TOLBRENN_SHOTS")) {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // let the page settle for the picture
    ui_test::savePng(window_, std::string(shots) + "/invoice-form.png");
  }
  saveAndWait(f, 1);
  EXPECT_EQ(lastBody()["totalAmount"], 1190.0);
  // The post is recorded before the form has handled its answer, so the result is awaited
  // separately.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_->has_value(); }));
  EXPECT_EQ(**result_, std::optional<std::string>("inv-9")) << "closes with the new invoice's id";
  EXPECT_EQ(host_.snackBars().text(), "Saved");
}

TEST_F(InvoiceFormTest, DueDayAndOrdersFollowTheSupplier) {
  InvoiceFormDialog& f = open();
  EXPECT_EQ(f.dueDate().value(), std::nullopt) << "no supplier yet";
  // The order box carries the supplier's id in its name, so there is none before a supplier is
  // picked.
  EXPECT_EQ(find("orders-s1"), nullptr);
  auto* suppliers = combo("invoice-supplier");
  ASSERT_NE(suppliers, nullptr);
  EXPECT_EQ(optionIds(*suppliers), (std::vector<std::string>{"s1", "s2", "s3"})) << "every supplier, inactive too";

  suppliers->set_active_id("s1");
  ui_test::pumpPending();
  EXPECT_EQ(f.dueDate().value(), std::optional(plusDays(30)));
  auto* orders = combo("orders-s1");
  ASSERT_NE(orders, nullptr);
  // The empty choice comes first, followed by the two orders of s1 that can still be invoiced.
  EXPECT_EQ(optionIds(*orders), (std::vector<std::string>{"", "o1", "o5"}));
  EXPECT_EQ(orders->get_active_text(), "No purchase order");
  orders->set_active_id("o5");
  EXPECT_EQ(f.orderId(), std::optional<std::string>("o5"));

  suppliers->set_active_id("s2");
  ui_test::pumpPending();
  EXPECT_FALSE(f.orderId()) << "another pick clears the order";
  EXPECT_EQ(f.dueDate().value(), std::nullopt) << "a supplier without terms";
  EXPECT_EQ(optionIds(*combo("orders-s2")), (std::vector<std::string>{"", "o4"}));

  suppliers->set_active_id("s3");
  ui_test::pumpPending();
  EXPECT_EQ(f.dueDate().value(), std::optional(plusDays(60)));
  // A later change of the invoice day leaves the due day.
  f.invoiceDate().picker().setDate(plusDays(-10));
  EXPECT_EQ(f.dueDate().value(), std::optional(plusDays(60)));

  // "No purchase order" sends no order.
  combo("orders-s3")->set_active_id("");
  fill(f, "s1", "FA-2", "50");
  combo("orders-s1")->set_active_id("");
  saveAndWait(f, 1);
  EXPECT_FALSE(lastBody().contains("orderId"));
  // The invoice day is ten days back by now, yet picking s1 again gives today + 30, not today +
  // 20: the terms are counted from today.
  EXPECT_EQ(lastBody()["dueDate"], plusDays(30).format_string("%Y-%m-%d").raw());
}

TEST_F(InvoiceFormTest, FixedSupplierAndOrderFromAnOrder) {
  // Opened from an order, the form shows supplier and order as plain facts and has no box to
  // change them.
  InvoiceFormDialog& f = open({"s1", "Cosider", "o1", "BC-1"});
  EXPECT_NE(find("invoice-supplier-fact"), nullptr);
  EXPECT_NE(find("invoice-order-fact"), nullptr);
  EXPECT_EQ(find("invoice-supplier"), nullptr);
  // The parameters carry the supplier's id and name but no terms; the 30 days come from the
  // supplier list.
  EXPECT_EQ(f.dueDate().value(), std::optional(plusDays(30))) << "the fixed supplier's terms once the list has come";
  f.number().entry().set_text("FA-3");
  f.amountHt().entry().set_text("100");
  saveAndWait(f, 1);
  EXPECT_EQ(lastBody()["supplierId"], "s1");
  EXPECT_EQ(lastBody()["orderId"], "o1");
  EXPECT_EQ(lastBody()["orgId"], "org-1");
}

TEST_F(InvoiceFormTest, RefusalsAndKeys) {
  InvoiceFormDialog& f = open();
  // Incomplete: each message under its field, nothing sent, and each gone once its field
  // is right.
  const auto said = [&] {
    // Collects only the lines that are mapped and not empty, in the fixed order of the names. The
    // VAT line is among them, so a message there would fail the comparisons too.
    std::vector<std::string> lines;
    for (const char* name : {"invoice-supplier-error", "invoice-number-error", "invoice-ht-error", "invoice-vat-error"})
      if (auto* line = dynamic_cast<Gtk::Label*>(find(name)); line && line->get_mapped() && !line->get_text().empty())
        lines.push_back(std::string(name) + ": " + line->get_text().raw());
    return lines;
  };
  using Said = std::vector<std::string>;
  f.save();
  ui_test::pumpPending();
  EXPECT_EQ(said(), (Said{"invoice-supplier-error: Choose a supplier", "invoice-number-error: Enter the invoice number",
                          "invoice-ht-error: Enter the amount excl. VAT, 0 or more"}));
  EXPECT_EQ(f.errorText(), "");
  EXPECT_TRUE(posts_.empty());
  // No further save is made from here on: editing a field is enough to clear its own message,
  // while the others stay.
  f.number().entry().set_text("FA-1");
  ui_test::pumpPending();
  EXPECT_EQ(said(), (Said{"invoice-supplier-error: Choose a supplier",
                          "invoice-ht-error: Enter the amount excl. VAT, 0 or more"}));
  f.chooseSupplier("s1");
  ui_test::pumpPending();
  EXPECT_EQ(said(), (Said{"invoice-ht-error: Enter the amount excl. VAT, 0 or more"}));
  fill(f, "s1", "FA-1", "100");
  ui_test::pumpPending();
  EXPECT_EQ(said(), Said{});
  f.vat().entry().set_text("-5");
  EXPECT_EQ(f.vat().text(), "5") << "a minus cannot be typed";
  f.vat().entry().set_text("0");

  replies_.push_back(LoopbackReply::json(409, R"({"error": "invoice_number_taken"})"));
  // save() is called directly because the form stays busy until the conflict dialog is answered.
  // The order is: wait for the dialog, click its button, then wait for the form to be idle.
  f.save();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("office-conflict") != nullptr; }));
  EXPECT_EQ(f.errorText(), "") << "the line cleared by the save";
  dynamic_cast<Gtk::Button*>(find("none"))->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !f.busy(); }));
  EXPECT_FALSE(result_->has_value()) << "the form stays open";
  EXPECT_EQ(f.number().text(), "FA-1");

  // A possible duplicate: the matches with "OK" alone.
  replies_.push_back(LoopbackReply::json(
      409, R"({"error": "possible_duplicate", "matches": [{"id": "i7", "field": "invoiceNumber", "label": "FA-1"}]})"));
  f.save();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("office-conflict") != nullptr && find("none") != nullptr; }));
  EXPECT_EQ(find("keepBoth"), nullptr);
  EXPECT_NE(find("office-match-0"), nullptr);
  dynamic_cast<Gtk::Button*>(find("none"))->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !f.busy(); }));
  ASSERT_EQ(posts_.size(), 2u);
  // Both posts carried the same values. A refusal does not use the key up; only a change to what
  // is sent brings a new one.
  EXPECT_EQ(key(0), key(1)) << "an unchanged form keeps its key";

  f.number().entry().set_text("FA-1b");
  replies_.push_back(LoopbackReply::dropped());
  saveAndWait(f, 3);
  EXPECT_NE(key(2), key(1)) << "a changed number, a new key";
  EXPECT_TRUE(host_.snackBars().showingError());
  EXPECT_EQ(host_.snackBars().text(), "No internet. Try again when you are back online.");
  EXPECT_FALSE(result_->has_value());
}

TEST_F(InvoiceFormTest, RepeatAfterATimeOutKeepsTheKeyAndCtrlEnterWaits) {
  // The client gives up on an answer after 300 ms.
  fw::BaseOptions options = app::KavriApi::defaultOptions(app::ApiAddresses(backend_.apiBase));
  options.receiveTimeout = std::chrono::milliseconds(300);
  // Has to come before open(), the first to ask for the container in this fixture.
  backend_.extraOverrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
  InvoiceFormDialog& f = open();
  fill(f, "s1", "FA-4", "100");
  // One stalled reply for each of the two saves; without them the first would succeed and close
  // the form.
  replies_.push_back(LoopbackReply::stalled());
  replies_.push_back(LoopbackReply::stalled());
  f.save();
  // Waits until the request has reached the server, so that the key press below falls while the
  // save is still running.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 1; }));
  // Ctrl+Enter while the save runs sends nothing more.
  GdkEventKey press{};
  press.type = GDK_KEY_PRESS;
  press.keyval = GDK_KEY_Return;
  press.state = GDK_CONTROL_MASK;
  press.window = window_.get_window()->gobj();
  gtk_widget_event(GTK_WIDGET(f.gobj()), reinterpret_cast<GdkEvent*>(&press));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !f.busy(); }));
  // Checked after the first save has timed out, so a second post started by the key press would
  // have had time to show.
  EXPECT_EQ(posts_.size(), 1u);
  // Ctrl+Enter when idle saves again, under the same key.
  gtk_widget_event(GTK_WIDGET(f.gobj()), reinterpret_cast<GdkEvent*>(&press));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 2 && !f.busy(); }));
  EXPECT_EQ(key(0), key(1));
  // Needed beside the comparison above, because two missing headers would be equal as well.
  EXPECT_FALSE(key(0).empty());
}

TEST_F(InvoiceFormTest, NoSupplierAtAll) {
  suppliers_ = R"({"suppliers": []})";
  InvoiceFormDialog& f = open();
  EXPECT_NE(find("invoice-no-supplier"), nullptr);
  // Number and amount are filled in so that the missing supplier is the one thing that stops the
  // save.
  f.number().entry().set_text("FA-5");
  f.amountHt().entry().set_text("100");
  f.save();
  ui_test::pumpPending();
  auto* supplierLine = dynamic_cast<Gtk::Label*>(find("invoice-supplier-error"));
  ASSERT_NE(supplierLine, nullptr);
  EXPECT_TRUE(supplierLine->get_mapped());
  EXPECT_EQ(supplierLine->get_text(), "Choose a supplier");
  EXPECT_TRUE(posts_.empty());
}

}  // namespace
