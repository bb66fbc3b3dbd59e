// The supplier quote dialog under Xvfb against the scripted backend: only active suppliers
// (a note when none is), the total from the line prices or the amount, the delivery days,
// the texts and the validity day left out when empty, the refusals, the keys of repeated
// saves, and a save without a connection that stays in the dialog and queues nothing.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "features/supplier_quotes/quote_dialog.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::QuoteDialog;
using app::supply::PurchaseRequestLine;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

PurchaseRequestLine line(std::string id, std::string description, double quantity, std::string unit) {
  PurchaseRequestLine l;
  l.id = std::move(id);
  l.description = std::move(description);
  l.quantity = quantity;
  l.unit = std::move(unit);
  return l;
}

// Opens the dialog for request pr-7 as a coroutine and keeps what it leaves behind: the posted
// requests in posts_, its outcome in result_. A test may change suppliers_ before open() and queue
// answers in replies_ before a save.
class QuoteDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_.server.on("GET", backend_.api("/suppliers"),
                       [this](const RecordedRequest&) { return LoopbackReply::json(200, suppliers_); });
    // Each request is recorded before its answer is chosen, so one whose reply is dropped still
    // counts as sent. Queued replies go out in order; with none left, the quote is accepted.
    backend_.server.on("POST", backend_.api("/purchasing/requests/*"), [this](const RecordedRequest& r) {
      posts_.push_back(r);
      if (!replies_.empty()) {
        LoopbackReply reply = replies_.front();
        replies_.erase(replies_.begin());
        return reply;
      }
      return LoopbackReply::json(201, R"({"quote": {"id": "q1"}})");
    });
    host_.setContent(page_);
    window_.set_default_size(1000, 800);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // A dialog still open is closed and its coroutine given the chance to finish before the
  // fixture's window and backend are destroyed.
  void TearDown() override {
    if (auto* d = dialog()) d->close();
    ui_test::pumpUntil([&] { return result_->has_value(); });
    ui_test::pumpPending();
  }

  // Returns once the suppliers have loaded, so a test can choose one straight away.
  QuoteDialog& open(std::vector<PurchaseRequestLine> lines) {
    fw::spawn(record(app::office::openQuoteDialog(page_, backend_.container(), "pr-7", std::move(lines)), result_),
              "quote: ");
    EXPECT_TRUE(ui_test::pumpUntil([&] { return dialog() && dialog()->suppliersLoaded(); }));
    ui_test::pumpPending();
    return *dialog();
  }

  // The shared pointer is taken by value and so lives in the coroutine's frame: the outcome has
  // somewhere to go however long the dialog stays open.
  static fw::Task<void> record(fw::Task<bool> opening, std::shared_ptr<std::optional<bool>> into) {
    *into = co_await std::move(opening);
  }

  QuoteDialog* dialog() { return fw::ui::findWidgetAs<QuoteDialog>(host_, "quote-dialog"); }

  // Saves and waits for the answer; true when a request went.
  bool saveAndWait(QuoteDialog& d) {
    // A refused save adds nothing to posts_ and gives false. The wait ends when the dialog has
    // closed or is no longer busy, which covers success, refusal and a lost connection.
    const std::size_t before = posts_.size();
    d.save();
    ui_test::pumpUntil([&] { return !dialog() || !dialog()->busy(); });
    ui_test::pumpPending();
    return posts_.size() > before;
  }

  fw::Json lastBody() const { return fw::Json::parse(posts_.back().body); }
  std::string key(std::size_t i) const { return posts_.at(i).header("Idempotency-Key").value_or(""); }

  apptest::OfficeBackend backend_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  // s1 and s3 carry no isActive and count as active; only an explicit false leaves a supplier out.
  std::string suppliers_ = R"({"suppliers": [{"id": "s1", "name": "Cosider"},
      {"id": "s2", "name": "Sahel", "isActive": false}, {"id": "s3", "name": "ENGOA"}]})";
  // What the dialog says under its fields, in the form's order.
  using Said = std::vector<std::string>;
  Said said() {
    // Only labels that are on screen and hold text are collected, so Said{} means no complaint is
    // visible. The price errors cover the line ids l1 and l2.
    Said lines;
    std::vector<std::string> names = {"quote-supplier-error", "quote-amount-error", "quote-days-error"};
    for (const char* line : {"l1", "l2"}) names.push_back(std::string("quote-price-") + line + "-error");
    for (const std::string& name : names)
      if (auto* line = fw::ui::findWidgetAs<Gtk::Label>(host_, name);
          line && line->get_mapped() && !line->get_text().empty())
        lines.push_back(name + ": " + line->get_text().raw());
    return lines;
  }
  std::vector<RecordedRequest> posts_;
  std::vector<LoopbackReply> replies_;
  // Empty while the dialog is open, then the value it returned.
  std::shared_ptr<std::optional<bool>> result_ = std::make_shared<std::optional<bool>>();
};

TEST_F(QuoteDialogTest, LinePricesMakeTheTotal) {
  QuoteDialog& d = open({line("l1", "Filtre", 10, "pcs"), line("l2", "Courroie", 3, "m")});
  EXPECT_EQ(d.supplier().combo().get_model()->children().size(), 2u) << "active suppliers only";
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(host_, "quote-price-l2-label")->get_text(), "Courroie · 3 m");
  d.supplier().setSelected("s1");
  // An amount typed by hand must not win over the line prices; 999 does not appear in the body
  // below.
  d.amount().entry().set_text("999");
  d.price("l1")->entry().set_text("2,5");
  EXPECT_FALSE(saveAndWait(d)) << "a line without a price";
  EXPECT_EQ(said(), Said{"quote-price-l2-error: Enter a unit price, 0 or more"}) << "under the line, not the amount";
  d.price("l2")->entry().set_text("4");
  // Typing the price is enough to clear the message, without another save.
  EXPECT_EQ(said(), Said{}) << "gone once the line is priced";
  d.reference().entry().set_text("   ");
  d.notes().get_buffer()->set_text(" \n ");
  ASSERT_TRUE(saveAndWait(d));
  // 10 × 2.5 + 3 × 4 = 37, with "2,5" read as a decimal comma. The reference and notes hold only
  // blanks, so neither is sent.
  EXPECT_EQ(
      posts_.back().body,
      R"({"supplierId":"s1","totalAmount":37.0,"lines":[{"requestLineId":"l1","unitPrice":2.5},{"requestLineId":"l2","unitPrice":4.0}]})");
  EXPECT_TRUE(posts_.back().path.ends_with("/purchasing/requests/pr-7/quotes"));
  EXPECT_EQ(posts_.back().queryValue("orgId"), std::optional<std::string>("org-1"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_->has_value(); }));
  EXPECT_EQ(**result_, true);
  EXPECT_EQ(host_.snackBars().text(), "Quote recorded");
}

TEST_F(QuoteDialogTest, WithoutLinesTheAmountAndTheDays) {
  QuoteDialog& d = open({});
  d.supplier().setSelected("s3");
  // The space groups thousands and the comma marks decimals: this is sent as 1000.5.
  d.amount().entry().set_text("1 000,5");
  for (const char* days : {"abc", "-1"}) {
    d.deliveryDays().entry().set_text(days);
    EXPECT_FALSE(saveAndWait(d)) << days;
    EXPECT_EQ(said(), Said{"quote-days-error: Enter a whole number of days, or leave it empty"}) << days;
  }
  d.deliveryDays().entry().set_text("");
  // A validity day picked, then cleared.
  Glib::Date day;
  day.set_time_current();
  d.validUntil().picker().setDate(day);
  // Clearing takes the picked day back out, so the body below has no validity day.
  dynamic_cast<Gtk::Button*>(fw::ui::findWidget(host_, "quote-valid-until-clear"))->clicked();
  // The request reaches the server and its reply is lost, so saveAndWait() still gives true.
  replies_.push_back(LoopbackReply::dropped());
  ASSERT_TRUE(saveAndWait(d));
  EXPECT_EQ(posts_.back().body, R"({"supplierId":"s3","totalAmount":1000.5})");
  // Without a connection: the office's text, the dialog open, nothing queued.
  EXPECT_TRUE(host_.snackBars().showingError());
  EXPECT_EQ(host_.snackBars().text(), "No internet. Try again when you are back online.");
  EXPECT_FALSE(result_->has_value());
  EXPECT_EQ(backend_.meta("office.drafts"), std::nullopt);
  // Again unchanged: the same key; a changed value: a new one.
  replies_.push_back(LoopbackReply::dropped());
  ASSERT_TRUE(saveAndWait(d));
  // The same key on an unchanged repeat lets a server recognise a quote it may already have taken.
  EXPECT_EQ(key(0), key(1));
  // The third save has no queued reply left and is accepted; its changed body needs a key of its
  // own.
  d.deliveryDays().entry().set_text("12");
  ASSERT_TRUE(saveAndWait(d));
  EXPECT_NE(key(2), key(1));
  EXPECT_EQ(lastBody()["deliveryDays"], 12);
}

TEST_F(QuoteDialogTest, NoActiveSupplier) {
  // Set before open(), as the supplier list is read when the request comes in.
  suppliers_ = R"({"suppliers": [{"id": "s2", "name": "Sahel", "isActive": false}]})";
  QuoteDialog& d = open({});
  EXPECT_NE(fw::ui::findWidget(host_, "quote-no-supplier"), nullptr);
  EXPECT_EQ(d.supplier().combo().get_model()->children().size(), 0u);
  d.amount().entry().set_text("-");
  EXPECT_FALSE(saveAndWait(d));
  // One save reports both fields together; correcting the amount then clears its own message and
  // leaves the other.
  EXPECT_EQ(said(),
            (Said{"quote-supplier-error: Choose a supplier", "quote-amount-error: Enter the amount, 0 or more"}));
  d.amount().entry().set_text("10");
  EXPECT_EQ(said(), Said{"quote-supplier-error: Choose a supplier"});
  EXPECT_TRUE(posts_.empty());
}

}  // namespace
