// The invoice pane under Xvfb against the scripted backend: what it shows by status and
// answer (the match box, the accepted value, the difference, the proofs of payment), what
// a user without the right sees, approval with and without a note and a refused one, and
// payments with their keys.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "components/office/purchase_attachments_section.h"
#include "data/office/office_providers.h"
#include "data/supply/supply_providers.h"
#include "features/supplier_invoices/invoice_detail_pane.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::InvoiceDetailPane;
using app::office::PayDialog;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

class InvoicePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read once here, before the container is first used, so a test body is too late to set it;
    // InvoicePayTest sets it in its own SetUp.
    if (shortTimeout_) {
      // The client gives up on an answer after 300 ms.
      fw::BaseOptions options = app::KavriApi::defaultOptions(app::ApiAddresses(backend_.apiBase));
      options.receiveTimeout = std::chrono::milliseconds(300);
      backend_.extraOverrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
    }
    const std::string prefix = apptest::SupplyBackend::api("/purchasing/invoices/");
    // One wildcard serves the invoice and its attachments. Attachments are answered first and not
    // counted, so reads_ counts loads of the invoice alone, and down_ cuts off the invoice but not
    // its attachments.
    backend_.server.on("GET", prefix + "*", [this, prefix](const RecordedRequest& r) {
      if (r.path.ends_with("/attachments")) return LoopbackReply::json(200, attachments_);
      ++reads_;
      if (down_) return LoopbackReply::dropped();
      return LoopbackReply::json(200, bodies_[r.path.substr(prefix.size())]);
    });
    // Serves both approve and pay; the tests tell them apart by the recorded path. Queued replies
    // go first, one per post, then the plain 200.
    backend_.server.on("POST", prefix + "*", [this](const RecordedRequest& r) {
      posts_.push_back(r);
      if (!replies_.empty()) {
        LoopbackReply reply = replies_.front();
        replies_.erase(replies_.begin());
        return reply;
      }
      return LoopbackReply::json(200, R"({"invoice": {"id": "i1"}})");
    });
    backend_.script();
    // The rights most tests need. A test that wants fewer calls hold() again before show().
    backend_.hold({"purchasing.invoices.manage", "purchasing.read"});
    host_.setContent(page_);
    window_.set_default_size(1000, 800);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // The pane is taken out of the page and destroyed first, while the container and the router it
  // was given still exist.
  void TearDown() override {
    if (pane_) page_.remove(*pane_);
    pane_.reset();
    ui_test::pumpPending();
  }

  // Stores the body before the pane is built, since the pane loads it by id. An earlier pane is
  // replaced, so a test can call this in a loop, even with the same id.
  InvoiceDetailPane& show(const std::string& id, const std::string& body) {
    bodies_[id] = body;
    if (pane_) page_.remove(*pane_);
    pane_ = std::make_unique<InvoiceDetailPane>(backend_.container(), router_, id);
    page_.pack_start(*pane_, Gtk::PACK_EXPAND_WIDGET);
    pane_->show();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method returns a
    // reference. The heading shows that the invoice has loaded.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return find("invoice-heading") != nullptr; })) << id;
    ui_test::pumpPending();
    return *pane_;
  }

  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host_, name); }
  Gtk::Button* button(const std::string& name) { return fw::ui::findWidgetAs<Gtk::Button>(host_, name); }
  std::string text(const std::string& name) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(host_, name);
    return label ? label->get_text().raw() : "<none>";
  }
  // False both for a widget that was never built and for one that is built but hidden; find()
  // alone cannot tell hidden from shown.
  bool visible(const std::string& name) {
    Gtk::Widget* w = find(name);
    return w && w->get_mapped();
  }

  apptest::OfficeBackend backend_;
  fw::Router router_{apptest::labelPages({"/"}, "/")};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  std::unique_ptr<InvoiceDetailPane> pane_;
  // Invoice bodies by id, read at each request, so a reload gets what is stored at that time.
  std::map<std::string, std::string> bodies_;
  std::string attachments_ = R"({"attachments": []})";
  std::vector<RecordedRequest> posts_;
  std::vector<LoopbackReply> replies_;
  int reads_ = 0;
  bool down_ = false;
  bool shortTimeout_ = false;
};

class InvoicePayTest : public InvoicePaneTest {
 protected:
  // The flag has to be set before the base SetUp runs, because that is where the timeout is put in
  // place.
  void SetUp() override {
    shortTimeout_ = true;
    InvoicePaneTest::SetUp();
  }
};

TEST_F(InvoicePaneTest, WhatItShowsByStatusAndAnswer) {
  struct Case {
    const char* what;
    std::string id;
    std::string body;
    std::string matchText;
    std::string accepted;  // "<none>" when the line is left out
    std::string difference;
    bool approve, pay, proofs;
  };
  const std::vector<Case> table{
      {"matched with a difference and a number", "a",
       R"({"invoice": {"id": "a", "invoiceNumber": "FA-1", "status": "matched",
          "matchDifference": 0, "totalAmount": 1190}, "acceptedValue": 1190})",
       "Matches the accepted deliveries (difference 0 DA).", "1\u202F190 DA", "0 DA", true, false, false},
      {"disputed, the value a text", "b", R"({"invoice": {"id": "b", "invoiceNumber": "FA-2", "status": "disputed",
          "matchDifference": 7000}, "acceptedValue": "1190"})",
       "Does not match the accepted deliveries (difference 7\u202F000 DA): approving it needs a note.", "<none>",
       "7\u202F000 DA", true, false, false},
      {"received without a difference", "c",
       R"({"invoice": {"id": "c", "invoiceNumber": "FA-3", "status": "received"}})",
       "No purchase order to match against: approving it needs a note.", "<none>", "—", true, false, false},
      {"approved", "d", R"({"invoice": {"id": "d", "invoiceNumber": "FA-4", "status": "approved"}})",
       "No purchase order to match against: approving it needs a note.", "<none>", "—", false, true, false},
      {"paid", "e", R"({"invoice": {"id": "e", "invoiceNumber": "FA-5", "status": "paid", "paidAt": "2026-02-01",
          "paymentMethod": "cheque", "paymentRef": "CHQ 1"}})",
       "No purchase order to match against: approving it needs a note.", "<none>", "—", false, false, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    show(c.id, c.body);
    EXPECT_EQ(text("invoice-match-text"), c.matchText);
    auto* accepted = find("invoice-accepted-value");
    // The value is searched for inside its own row, as the difference row has a label of the same
    // name.
    EXPECT_EQ(accepted ? fw::ui::findWidgetAs<Gtk::Label>(*accepted, "fact-value")->get_text().raw() : "<none>",
              c.accepted);
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*find("invoice-difference"), "fact-value")->get_text().raw(),
              c.difference);
    EXPECT_EQ(find("invoice-approve") != nullptr, c.approve);
    EXPECT_EQ(find("invoice-pay") != nullptr, c.pay);
    // Shown in every status here, even once paid, because the user holds the right to manage
    // invoices.
    EXPECT_TRUE(visible("invoice-online-note"));
    // The proofs: hidden while unpaid and empty; shown with their button once paid.
    ui_test::pumpUntil([&] { return find("attachments-none-invoice") != nullptr; });
    EXPECT_EQ(visible("attachments-payment_proof"), c.proofs);
    // Being built is not enough for this button: it has to be on screen for the paid invoice and
    // for no other.
    EXPECT_EQ(find("attachments-add-payment_proof") != nullptr && visible("attachments-add-payment_proof"), c.proofs);
    EXPECT_TRUE(visible("attachments-add-invoice"));
    EXPECT_EQ(find("invoice-payment") != nullptr, c.proofs);
    // With the variable set, each case leaves its own picture, named by the invoice id.
    if (const char* shots = std::getenv("TOLBRENN_SHOTS")) {
      ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // let the page settle for the picture
      ui_test::savePng(window_, std::string(shots) + "/invoice-pane-" + c.id + ".png");
    }
  }
  // A disputed box is red, one without a difference grey, one with a difference green.
  app::office::SupplierInvoice invoice;
  invoice.status = "disputed";
  // The status comes before the difference: this invoice has no difference either, yet it is red,
  // not grey.
  EXPECT_EQ(app::office::invoiceMatchView("en", invoice).color, 0xDC3545u);
  invoice.status = "received";
  EXPECT_EQ(app::office::invoiceMatchView("en", invoice).color, 0x6B7280u);
  // A difference of 0 counts as having one. The status is still "received", so the presence of the
  // value alone turns the box from grey to green.
  invoice.matchDifference = 0;
  EXPECT_EQ(app::office::invoiceMatchView("en", invoice).color, 0x16A34Au);
}

TEST_F(InvoicePaneTest, WithoutTheRightNoActionNoteOrAttaching) {
  backend_.hold({"purchasing.read"});
  show("a", R"({"invoice": {"id": "a", "invoiceNumber": "FA-1", "status": "matched"}})");
  // Waits until the attachments have loaded, so that a missing button means it is withheld and not
  // merely late.
  ui_test::pumpUntil([&] { return find("attachments-none-invoice") != nullptr; });
  EXPECT_EQ(find("invoice-approve"), nullptr);
  EXPECT_EQ(find("invoice-online-note"), nullptr);
  EXPECT_FALSE(visible("attachments-add-invoice"));
}

TEST_F(InvoicePaneTest, ASavedCopyOffersNoWrite) {
  show("s", R"({"invoice": {"id": "s", "invoiceNumber": "FA-6", "status": "approved"}})");
  ASSERT_NE(button("invoice-pay"), nullptr);
  // The same button, invoice and rights as after the outage, so what changes below is due to the
  // saved copy alone.
  EXPECT_TRUE(button("invoice-pay")->get_sensitive());
  ui_test::pumpUntil([&] { return find("attachments-none-invoice") != nullptr; });
  EXPECT_TRUE(visible("attachments-add-invoice"));
  // The server out of reach: the copy, dated, with payment disabled and no attaching.
  down_ = true;
  // Makes the provider load again. down_ is set first so that this load fails and the pane falls
  // back on what it got before.
  backend_.container().invalidate(app::office::officeInvoiceProvider("s"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return visible("cached-banner"); }));
  // Looked up again rather than kept from above, since the pane may have rebuilt its widgets on
  // the new state.
  ASSERT_NE(button("invoice-pay"), nullptr);
  EXPECT_FALSE(button("invoice-pay")->get_sensitive());
  ui_test::pumpUntil([&] { return find("attachments-none-invoice") != nullptr; });
  EXPECT_FALSE(visible("attachments-add-invoice"));
}

TEST_F(InvoicePaneTest, AnApprovalRefreshesTheHubsCounters) {
  const std::string summary = apptest::SupplyBackend::api("/purchasing/summary");
  // Counts from the server's own log, as the summary is not one of the routes this fixture
  // records.
  const auto summaries = [&] {
    int n = 0;
    for (const auto& r : backend_.server.requests()) n += r.method == "GET" && r.path == summary;
    return n;
  };
  // The hub under the register shows its counters.
  fw::Subscription hub =
      backend_.container().listen(app::supply::supplySummaryProvider, [](const auto&, const auto&) {});
  // The first count comes from the listener alone, before any pane exists; the approval must then
  // raise it from 1 to 2.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return summaries() == 1; }));
  show("d", R"({"invoice": {"id": "d", "invoiceNumber": "FA-4", "status": "disputed"}})");
  button("invoice-approve")->clicked();
  // A disputed invoice cannot be approved without a note, so one is typed before confirming.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("supply-note") != nullptr; }));
  fw::ui::findWidgetAs<Gtk::TextView>(host_, "supply-note-field")->get_buffer()->set_text("agreed");
  button("confirm")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 1 && !pane_->busy(); }));
  EXPECT_TRUE(ui_test::pumpUntil([&] { return summaries() == 2; })) << "the disputed count is asked again";
}

TEST_F(InvoicePaneTest, Approval) {
  show("m", R"({"invoice": {"id": "m", "invoiceNumber": "FA-1", "status": "matched"}})");
  // A matched invoice with an empty note sends {}.
  button("invoice-approve")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("supply-note") != nullptr; }));
  // Enabled with nothing typed, because a matched invoice needs no note.
  EXPECT_TRUE(button("confirm")->get_sensitive());
  // Taken before the click, so the rise awaited below can only come from the reload that follows
  // the approval.
  const int readsBefore = reads_;
  button("confirm")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 1 && reads_ > readsBefore; }));
  EXPECT_EQ(posts_[0].body, "{}");
  EXPECT_TRUE(posts_[0].path.ends_with("/purchasing/invoices/m/approve"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.snackBars().text() == "Invoice approved"; }));

  // Received and disputed cannot be confirmed empty; a trimmed note goes.
  for (const char* status : {"received", "disputed"}) {
    SCOPED_TRACE(status);
    // Both rounds use the id r with a different status; show() swaps the body and builds a new
    // pane each time.
    show("r", std::string(R"({"invoice": {"id": "r", "invoiceNumber": "FA-2", "status": ")") + status + "\"}}");
    button("invoice-approve")->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("supply-note") != nullptr; }));
    EXPECT_FALSE(button("confirm")->get_sensitive());
    auto* field = fw::ui::findWidgetAs<Gtk::TextView>(host_, "supply-note-field");
    field->get_buffer()->set_text("  écart accepté ");
    EXPECT_TRUE(button("confirm")->get_sensitive());
    // Earlier approvals are in posts_ already, so the wait is for one more than there were: 2 in
    // the first round, 3 in the second.
    const std::size_t before = posts_.size();
    button("confirm")->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == before + 1 && !pane_->busy(); }));
    // The two spaces in front and the one behind are gone, and the accents are sent as plain
    // UTF-8, not as escapes. The body is compared as text, so its exact form counts.
    EXPECT_EQ(posts_.back().body, R"({"note":"écart accepté"})");
  }

  // A 409 "invalid_status": its dialog, and the pane reloads.
  show("x", R"({"invoice": {"id": "x", "invoiceNumber": "FA-3", "status": "matched"}})");
  // Queued before the click, since the next post takes the first reply in the queue.
  replies_.push_back(LoopbackReply::json(409, R"({"error": "invalid_status"})"));
  button("invoice-approve")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("supply-note") != nullptr; }));
  button("confirm")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("office-conflict") != nullptr; }));
  EXPECT_EQ(text("office-conflict-message"),
            "The record has moved on since it was opened; this action no longer applies.");
  // Read while the message is still open, so the awaited load is one that comes after this point.
  const int readsBefore409 = reads_;
  button("none")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return reads_ > readsBefore409 && !pane_->busy(); }));
}

TEST_F(InvoicePayTest, PaymentsAndTheirKeys) {
  show("p", R"({"invoice": {"id": "p", "invoiceNumber": "FA-9", "status": "approved", "totalAmount": 1190}})");
  button("invoice-pay")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("invoice-pay-dialog") != nullptr; }));
  // This pointer holds only while the dialog is open. The two saves that time out leave it open;
  // the third closes it.
  auto* dialog = fw::ui::findWidgetAs<PayDialog>(host_, "invoice-pay-dialog");
  EXPECT_EQ(dialog->method().selected(), "transfer");
  // Spaces only, to check that a blank reference is left out of the body altogether.
  dialog->reference().entry().set_text("   ");
  // Two stalled replies for the first two saves; the third finds the queue empty and succeeds.
  replies_.push_back(LoopbackReply::stalled());
  replies_.push_back(LoopbackReply::stalled());
  dialog->save();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 1 && !dialog->busy(); }));
  // Nothing was changed after the time-out, so this is a repeat of the same payment and must carry
  // the same key.
  dialog->save();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 2 && !dialog->busy(); }));
  const auto key = [&](std::size_t i) { return posts_[i].header("Idempotency-Key").value_or(""); };
  EXPECT_EQ(key(0), key(1)) << "the same values, the same key";
  const fw::Json body = fw::Json::parse(posts_[0].body);
  EXPECT_FALSE(body.contains("paymentRef")) << "a blank reference is not sent";
  EXPECT_EQ(body["paymentMethod"], "transfer");
  EXPECT_TRUE(posts_[0].path.ends_with("/purchasing/invoices/p/pay"));
  // Another method, another key; recorded, the dialog closes and the pane reloads.
  dialog->method().setSelected("cheque");
  const int readsBefore = reads_;
  dialog->save();
  // The end is recognised by the dialog's name no longer being found. Asking dialog->busy() as
  // before would use a widget that may be gone.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts_.size() == 3 && find("invoice-pay-dialog") == nullptr; }));
  EXPECT_NE(key(2), key(1));
  EXPECT_EQ(fw::Json::parse(posts_[2].body)["paymentMethod"], "cheque");
  // The payment has to bring a fresh load of the invoice, counted from just before the third save.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return reads_ > readsBefore; }));
  EXPECT_EQ(host_.snackBars().text(), "Payment recorded");
}

}  // namespace
