// Receiving against the scripted supply backend: the receiving list, the receipt of one
// order and the quality check of one receipt, with what each sends.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "base/i18n/tr.h"
#include "components/supply/big_button.h"
#include "components/supply/qty_stepper.h"
#include "data/supply/supply_providers.h"
#include "features/receiving/quality_check_screen.h"
#include "features/receiving/receive_screens.h"
#include "framework/ui/page_window.h"

namespace {

using app::supply::CheckDraftLine;
using app::supply::ReceiptLine;
using fw::Json;
using testsupport::LoopbackReply;

// Shows one receiving screen in a window while the router keeps the history. The router's pages
// come from labelPages and the screen under test is placed by hand, so a test reads where the
// screen went from the router's location and not from the window.
class ReceivingRig : public ui_test::PageWindow {
 public:
  ReceivingRig() {
    // The router starts on the list, so this is the page found under a receipt or a check when it
    // is left.
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/receive", "/supply/receive/:orderId", "/supply/check/:receiptId"}, "/supply/receive"));
    // The permission is held before a screen is made, so the screens open with it.
    backend.hold({"stock.manage"});
  }
  // The window goes first: its screen holds the router and the backend's container, which are
  // members and are destroyed after this body.
  ~ReceivingRig() { close(); }

  // The route is pushed before the screen is shown, so the history reads list, then order, as it
  // would after a press in the list. Without the push, leaving the screen would have nothing to
  // replace. The window keeps the screen, and the caller gets a reference to it.
  app::supply::ReceiveOrderScreen& openOrder(const std::string& id = "o1") {
    router->push("/supply/receive/" + id);
    auto& screen =
        show(*Gtk::make_managed<app::supply::ReceiveOrderScreen>(backend.container(), *router, id), 800, 900);
    EXPECT_TRUE(waitShown("supply-receive-number"));
    return screen;
  }
  app::supply::QualityCheckScreen& openCheck(const std::string& id = "g1") {
    router->push("/supply/check/" + id);
    auto& screen =
        show(*Gtk::make_managed<app::supply::QualityCheckScreen>(backend.container(), *router, id), 800, 900);
    EXPECT_TRUE(waitShown("supply-check-number"));
    return screen;
  }
  // No push is needed, as the router starts on this path. The wait accepts orders, an empty list
  // or an error, so a test can script any of the three and then check which one it got.
  app::supply::ExpectedOrdersScreen& openList() {
    auto& screen = show(*Gtk::make_managed<app::supply::ExpectedOrdersScreen>(backend.container(), *router), 800, 900);
    EXPECT_TRUE(
        waitFor([&] { return shows("supply-receive-list") || shows("supply-empty") || shows("supply-error"); }));
    return screen;
  }
  // The stepper inside the widget named `owner`.
  app::supply::QtyStepper& stepperIn(const std::string& owner) {
    auto* root = find(owner);
    // The result is a reference and can't be null, so a missing widget throws with its name and
    // the test fails at the right place.
    if (!root) throw std::runtime_error("no " + owner);
    auto* stepper = fw::ui::findWidgetAs<app::supply::QtyStepper>(*root, "qty-stepper");
    if (!stepper) throw std::runtime_error("no stepper in " + owner);
    return *stepper;
  }
  // Sets the whole text of the stepper's field, then runs the pending events so that the screen
  // has taken the quantity before the next step.
  void type(const std::string& owner, const std::string& text) {
    stepperIn(owner).field().set_text(text);
    ui_test::pumpPending();
  }
  bool sensitive(const std::string& name) { return find(name) && find(name)->is_sensitive(); }
  // Doesn't wait and gives an empty string for a missing label, so a test waits for the screen
  // first.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "";
  }
  // The bodies of the POST requests whose path contains the given part, in the order received.
  // Tests wait for the size to become 1 before they read the first.
  std::vector<Json> posted(const std::string& pathPart) const {
    std::vector<Json> bodies;
    for (const auto& request : backend.server.requests())
      if (request.method == "POST" && request.path.find(pathPart) != std::string::npos)
        bodies.push_back(Json::parse(request.body));
    return bodies;
  }

  // Declared before the router, so it is destroyed after it.
  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
};

Json orderLine(const std::string& id, double ordered, double received, const char* unit = "pcs") {
  return {{"id", id},
          {"description", "Article " + id},
          {"quantity", ordered},
          {"unit", unit},
          {"receivedQuantity", received}};
}

Json orderOf(Json lines) { return {{"id", "o1"}, {"number", "BC-1"}, {"status", "sent"}, {"lines", std::move(lines)}}; }

// The order o1 with those lines, in the expected list and read alone.
void answerOrder(ReceivingRig& rig, const Json& lines) {
  // The same order answers both the list and the single read, so the quantities agree whichever
  // the screen uses.
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"),
                        LoopbackReply::json(200, Json{{"orders", Json::array({orderOf(lines)})}}.dump()));
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders/*"),
                        LoopbackReply::json(200, Json{{"order", orderOf(lines)}}.dump()));
}

std::string receiptAnswer(const char* status, Json lines) {
  return Json{{"receipt",
               {{"id", "g1"},
                {"number", "BR-7"},
                {"status", status},
                {"orderNumber", "BC-1"},
                {"supplierName", "Atlas"},
                {"deliveryNoteRef", "8812"},
                {"lines", lines}}}}
      .dump();
}

// quantityAccepted is left out, as on a receipt that nobody has checked; a test that needs a
// decision adds it to the result.
Json receiptLine(const std::string& id, double received, const char* unit = "kg") {
  return {{"id", id}, {"description", "Article " + id}, {"unit", unit}, {"quantityReceived", received}};
}

}  // namespace

TEST(ReceiveOrder, StartsEachLineAtWhatIsLeft) {
  // The start is what is ordered less what is received, and not below zero: 10 less 2.5 is 7.5,
  // while 12 received of 10 gives 0 and not -2.
  const struct { double ordered, received, start; } cases[] = {{10, 0, 10}, {10, 10, 0}, {10, 12, 0}, {10, 2.5, 7.5}};
  for (const auto& c : cases) {
    app::supply::PurchaseOrder order;
    order.lines.push_back(app::supply::PurchaseOrderLine::fromJson(orderLine("l1", c.ordered, c.received)));
    const auto quantities = app::supply::startingQuantities(order);
    ASSERT_EQ(quantities.size(), 1u);
    EXPECT_EQ(quantities[0].second, c.start) << c.ordered << " ordered, " << c.received << " received";
  }
}

// Three lines with 10 left take three paths: one above what was ordered, one set to nothing and
// one with a decimal comma.
TEST(ReceiveOrder, SendsTheTypedQuantitiesAndOpensTheCheckInItsPlace) {
  ReceivingRig rig;
  answerOrder(rig, Json::array({orderLine("l1", 10, 0), orderLine("l2", 10, 0), orderLine("l3", 10, 0, "kg")}));
  // The test's own answers are set before script() and before the screen opens and asks for them;
  // the other tests keep this order.
  rig.backend.script();
  rig.openOrder();
  EXPECT_EQ(rig.text("supply-receive-ordered-l1"), "Ordered 10 pcs · already received 0 · remaining 10");
  EXPECT_TRUE(rig.shows("attachments-delivery_note")) << "a storekeeper may scan the delivery note";
  rig.type("supply-receive-line-l1", "15");
  // This line goes to zero and is then missing from the body: the two lines sent are l1 and l3.
  rig.press("supply-receive-nothing-l2");
  // A comma is read as the decimal sign, so "2,5" is sent as the number 2.5.
  rig.type("supply-receive-line-l3", "2,5");
  // Three spaces count as no delivery note, so deliveryNoteRef is absent from the body below; the
  // note is sent without its outer spaces.
  rig.findAs<Gtk::Entry>("supply-receive-delivery-note")->set_text("   ");
  rig.findAs<Gtk::TextView>("supply-receive-note")->get_buffer()->set_text(" livré au portail ");
  EXPECT_EQ(rig.stepperIn("supply-receive-line-l1").field().get_text(), "15") << "no maximum while receiving";
  ASSERT_TRUE(rig.press("supply-receive-submit"));
  // The id in this path comes from the answer to the POST, so the move to the check can't happen
  // before the receipt is saved.
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/check/g1"; }));
  const auto bodies = rig.posted("/purchasing/orders/o1/receipts");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Json::parse(R"({"notes": "livré au portail", "lines": [
                {"orderLineId": "l1", "quantityReceived": 15}, {"orderLineId": "l3", "quantityReceived": 2.5}]})"));
  EXPECT_EQ(rig.host.snackBars().text().raw(), "Receipt saved.");
  ASSERT_TRUE(rig.router->pop());
  EXPECT_EQ(rig.router->location().path(), "/supply/receive") << "back skips the receive screen";
}

// The save button follows the quantities: it needs at least one line above zero.
TEST(ReceiveOrder, AnOrderWithoutLinesOffersNothingToSave) {
  ReceivingRig rig;
  answerOrder(rig, Json::array());
  rig.backend.script();
  rig.openOrder();
  EXPECT_TRUE(rig.shows("supply-receive-no-lines"));
  EXPECT_FALSE(rig.sensitive("supply-receive-submit"));
  // all received already: every line at 0, the button disabled until one is raised
  ReceivingRig full;
  answerOrder(full, Json::array({orderLine("l1", 10, 10)}));
  full.backend.script();
  full.openOrder();
  EXPECT_FALSE(full.sensitive("supply-receive-submit"));
  // One more than was ordered is enough to enable the button, since a delivery may exceed its
  // order.
  full.type("supply-receive-line-l1", "1");
  EXPECT_TRUE(full.sensitive("supply-receive-submit"));
}

// What was typed belongs to the screen and not to the loaded order, so neither a refused save nor
// a new load may reset it.
TEST(ReceiveOrder, AFailedSaveAndAReloadKeepWhatWasEntered) {
  ReceivingRig rig;
  answerOrder(rig, Json::array({orderLine("l1", 10, 0), orderLine("l2", 4, 0)}));
  rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders/*"),
                        LoopbackReply::json(409, R"({"error":"conflict","message":"Over-receipt refused."})"));
  rig.backend.script();
  auto& screen = rig.openOrder();
  rig.type("supply-receive-line-l1", "4");
  rig.findAs<Gtk::Entry>("supply-receive-delivery-note")->set_text("BL 77");
  rig.findAs<Gtk::TextView>("supply-receive-note")->get_buffer()->set_text("abîmé");
  ASSERT_TRUE(rig.press("supply-receive-submit"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().showing(); }));
  // The server's own message is shown, since it says why the save was refused.
  EXPECT_EQ(rig.host.snackBars().text().raw(), "Over-receipt refused.");
  EXPECT_EQ(rig.router->location().path(), "/supply/receive/o1");
  EXPECT_EQ(rig.posted("/receipts")[0].at("deliveryNoteRef"), "BL 77");
  // the order loads again: nothing typed is lost
  auto* before = rig.find("supply-receive-delivery-note");
  rig.backend.container().invalidate(app::supply::expectedOrderProvider("o1"));
  // The load builds the fields anew. Waiting for another widget under the same name makes sure
  // that the lines below read the new fields and not the old ones.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-receive-delivery-note") != before; }));
  ASSERT_TRUE(rig.waitShown("supply-receive-number"));
  // The typed 4 stands for l1, where a fresh start would give 10. The 4 of l2 is its untouched
  // start, 4 ordered less 0 received.
  EXPECT_EQ((*screen.quantities())[0].second, 4);
  EXPECT_EQ((*screen.quantities())[1].second, 4);
  EXPECT_EQ(rig.stepperIn("supply-receive-line-l1").field().get_text(), "4");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("supply-receive-delivery-note")->get_text(), "BL 77");
  EXPECT_EQ(rig.findAs<Gtk::TextView>("supply-receive-note")->get_buffer()->get_text(), "abîmé");
  EXPECT_TRUE(rig.sensitive("supply-receive-submit")) << "the save can be repeated";
}

// The receipt was saved, but without its id there is no check to open, so the list is the one
// place to go.
TEST(ReceiveOrder, AnAnswerWithoutIdReturnsToTheList) {
  ReceivingRig rig;
  answerOrder(rig, Json::array({orderLine("l1", 10, 0)}));
  rig.backend.server.on("POST", apptest::SupplyBackend::api("/purchasing/orders/*"),
                        LoopbackReply::json(201, R"({"receipt": {"number": "BR-9"}})"));
  rig.backend.script();
  rig.openOrder();
  ASSERT_TRUE(rig.press("supply-receive-submit"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/receive"; }));
  // Nothing lies beneath the list, so the receive page has been taken off the history and not
  // covered by a second list.
  EXPECT_FALSE(rig.router->canPop());
}

TEST(ReceivingList, ShowsTheReceivableOrdersAndTheReceiptsToCheck) {
  // Taken from the clock at run time, so the order is late on whatever day the test runs.
  const std::string yesterday = Glib::DateTime::create_now_utc().add_days(-1).format("%Y-%m-%dT%H:%M:%SZ");
  // The two orders stay the same and the status of o2 varies, so a change in the list comes from
  // that status alone.
  const auto ordersWith = [&](const char* status) {
    return Json{{"orders",
                 {{{"id", "o1"},
                   {"number", "BC-1"},
                   {"status", "sent"},
                   {"lines", Json::array({orderLine("a", 5, 1), orderLine("b", 1, 0), orderLine("c", 1, 0),
                                          orderLine("d", 1, 0)})}},
                  {{"id", "o2"},
                   {"number", "BC-2"},
                   {"status", status},
                   {"expectedAt", yesterday},
                   {"lines", Json::array({orderLine("e", 1, 0)})}}}}}
        .dump();
  };
  {
    ReceivingRig rig;
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"),
                          LoopbackReply::json(200, ordersWith("partially_received")));
    // The receipts fail on purpose while the orders load, to show that one part of the list
    // doesn't take the other down with it.
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts"),
                          LoopbackReply::json(500, R"({"error":"boom"})"));
    rig.backend.script();
    rig.openList();
    ASSERT_TRUE(rig.waitShown("supply-expected-o1"));
    // The line shows what is still to come, 5 ordered less 1 received, and not the ordered
    // quantity.
    EXPECT_EQ(rig.text("supply-expected-line-o1-0"), "• Article a — 4 pcs");
    // The order has four lines and the card shows three, numbered 0 to 2, so the "+1" stands for
    // the fourth.
    EXPECT_TRUE(rig.shows("supply-expected-line-o1-2"));
    EXPECT_FALSE(rig.find("supply-expected-line-o1-3"));
    EXPECT_EQ(rig.text("supply-expected-more-o1"), "+1");
    auto* day = rig.findAs<Gtk::Label>("supply-expected-day-o2");
    ASSERT_TRUE(day);
    // The colour is read from the drawn label's style. GTK gives it as fractions, so the bytes are
    // divided by 255 and a small difference is allowed.
    const Gdk::RGBA color = day->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    EXPECT_NEAR(color.get_red(), 0xDC / 255.0, 0.01) << "late: red";
    EXPECT_NEAR(color.get_green(), 0x35 / 255.0, 0.01);
    EXPECT_FALSE(rig.find("supply-receive-to-check")) << "a failed pending list shows as none";
    EXPECT_FALSE(rig.find("supply-error"));
    rig.press("supply-expected-receive-o1");
    EXPECT_EQ(rig.router->location().path(), "/supply/receive/o1");
  }
  {
    ReceivingRig rig;
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"),
                          LoopbackReply::json(200, ordersWith("received")));
    rig.backend.script();
    rig.openList();
    ASSERT_TRUE(rig.waitShown("supply-expected-o1"));
    EXPECT_FALSE(rig.find("supply-expected-o2")) << "a received order is expected no more";
    ASSERT_TRUE(rig.waitShown("supply-pending-g1"));
    rig.press("supply-pending-g1");
    EXPECT_EQ(rig.router->location().path(), "/supply/check/g1");
  }
  {
    ReceivingRig rig;
    // No orders but a receipt to check is not an empty list: the heading of the orders goes, the
    // receipts stay and the empty text isn't shown.
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"),
                          LoopbackReply::json(200, R"({"orders": []})"));
    rig.backend.script();
    rig.openList();
    ASSERT_TRUE(rig.waitShown("supply-pending-g1"));
    EXPECT_TRUE(rig.shows("supply-receive-to-check"));
    EXPECT_FALSE(rig.find("supply-receive-expected"));
    EXPECT_FALSE(rig.find("supply-empty"));
  }
}

// Each case acts on line "a", of which 10 kg were received, and compares what is posted for it.
// Line "z" stays untouched in all of them.
TEST(QualityCheck, SendsTheDecisionOfEveryLine) {
  struct Case {
    const char* name;
    const char* language;
    std::function<void(ReceivingRig&)> act;
    // The whole object is compared, so a rejectionReason that should be absent fails the case as
    // much as a wrong quantity.
    Json sentA;  // what line "a" (10 kg) sends
  };
  // With 7 of 10 accepted, 3 are refused and a reason goes with the line, in the words of the
  // user's language when a chip gave it. A typed 12 is held to the 10 received, so nothing is
  // refused and no reason is sent.
  const std::vector<Case> cases{
      {"at once", "en", [](ReceivingRig&) {}, Json::parse(R"({"lineId": "a", "quantityAccepted": 10})")},
      {"chip in English", "en",
       [](ReceivingRig& rig) {
         rig.type("supply-check-line-a", "7");
         rig.press("supply-check-chip-a-0");
       },
       Json::parse(R"({"lineId": "a", "quantityAccepted": 7, "rejectionReason": "Damaged"})")},
      {"chip in French", "fr",
       [](ReceivingRig& rig) {
         rig.type("supply-check-line-a", "7");
         rig.press("supply-check-chip-a-0");
       },
       Json::parse(R"({"lineId": "a", "quantityAccepted": 7, "rejectionReason": "Endommagé"})")},
      {"refuse all", "en",
       [](ReceivingRig& rig) {
         // Sets the accepted quantity to 0, which refuses the whole 10. The typed reason is sent
         // without its outer spaces.
         rig.press("supply-check-refuse-all-a");
         rig.findAs<Gtk::Entry>("supply-check-reason-a")->set_text("  rouillé ");
       },
       Json::parse(R"({"lineId": "a", "quantityAccepted": 0, "rejectionReason": "rouillé"})")},
      {"above received", "en", [](ReceivingRig& rig) { rig.type("supply-check-line-a", "12"); },
       Json::parse(R"({"lineId": "a", "quantityAccepted": 10})")},
      {"back to full", "en",
       [](ReceivingRig& rig) {
         // A reason is chosen first and everything is accepted afterwards. The body must carry no
         // reason then, or an accepted line would look refused.
         rig.type("supply-check-line-a", "7");
         rig.press("supply-check-chip-a-1");
         rig.press("supply-check-accept-all-a");
         EXPECT_FALSE(rig.shows("supply-check-reason-part-a")) << "hidden again at full acceptance";
       },
       Json::parse(R"({"lineId": "a", "quantityAccepted": 10})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceivingRig rig;
    // The language is set before the screen is made, as the chips and the message are written in
    // it.
    rig.backend.setLanguage(c.language);
    rig.backend.server.on(
        "GET", apptest::SupplyBackend::api("/purchasing/receipts/*"),
        LoopbackReply::json(
            200, receiptAnswer("pending_check", Json::array({receiptLine("a", 10), receiptLine("z", 0, "pcs")}))));
    rig.backend.script();
    rig.openCheck();
    c.act(rig);
    EXPECT_FALSE(rig.shows("supply-check-reason-part-z")) << "nothing received, nothing to refuse";
    ASSERT_TRUE(rig.press("supply-check-submit"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.posted("/check").size() == 1; }));
    const Json sent = rig.posted("/purchasing/receipts/g1/check")[0];
    EXPECT_EQ(sent.at("lines")[0], c.sentA);
    // A line with nothing received is sent all the same, with 0 accepted and no reason, whereas
    // saving a receipt leaves its zero lines out.
    EXPECT_EQ(sent.at("lines")[1], Json::parse(R"({"lineId": "z", "quantityAccepted": 0})"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/receive"; }));
    EXPECT_FALSE(rig.router->canPop()) << "back to the list below the check";
    EXPECT_EQ(rig.host.snackBars().text().raw(), app::tr("supCheckedOk", c.language));
  }
}

// The rule is kept on the screen itself, before anything is sent, and a reason made of spaces
// counts as none.
TEST(QualityCheck, ARefusalWithoutReasonSendsNothing) {
  for (const char* reason : {"", "   "}) {
    ReceivingRig rig;
    rig.backend.server.on(
        "GET", apptest::SupplyBackend::api("/purchasing/receipts/*"),
        LoopbackReply::json(200, receiptAnswer("pending_check", Json::array({receiptLine("a", 10)}))));
    rig.backend.script();
    rig.openCheck();
    EXPECT_FALSE(rig.shows("supply-check-refused-a"));
    rig.type("supply-check-line-a", "7");
    // The refused quantity is worked out from the typed one: 10 received less 7 accepted.
    EXPECT_EQ(rig.text("supply-check-refused-a"), "Refused: 3 kg");
    EXPECT_TRUE(rig.shows("supply-check-chip-a-4"));
    rig.findAs<Gtk::Entry>("supply-check-reason-a")->set_text(reason);
    EXPECT_TRUE(rig.shows("supply-check-required-a"));
    ASSERT_TRUE(rig.press("supply-check-submit"));
    // The message is there right after the press, with no wait, because it doesn't come from the
    // server.
    EXPECT_EQ(rig.host.snackBars().text().raw(), "Give a reason for every refused quantity.");
    // Gives a request that was started by mistake the chance to go out, so the empty list below
    // means something.
    ui_test::pumpPending();
    EXPECT_TRUE(rig.posted("/check").empty());
    // a chip fills the field and shows as chosen; the field's own text counts too
    rig.press("supply-check-chip-a-2");
    // The chip writes into the same field that the user types in, so one text holds the reason and
    // the "required" hint goes with it.
    EXPECT_EQ(rig.findAs<Gtk::Entry>("supply-check-reason-a")->get_text(), "Short delivery");
    EXPECT_TRUE(rig.findAs<Gtk::ToggleButton>("supply-check-chip-a-2")->get_active());
    EXPECT_FALSE(rig.findAs<Gtk::ToggleButton>("supply-check-chip-a-0")->get_active());
    EXPECT_FALSE(rig.shows("supply-check-required-a"));
  }
}

// A receipt that has been decided shows the stored quantities and reasons, with no steppers and no
// button to send again.
TEST(QualityCheck, ACheckedReceiptShowsItsOutcomeReadOnly) {
  ReceivingRig rig;
  Json line = receiptLine("a", 10);
  line["quantityAccepted"] = 7;
  line["rejectionReason"] = "Endommagé";
  // This line has neither a unit nor an accepted quantity.
  Json bare = receiptLine("b", 3, "");
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/receipts/*"),
                        LoopbackReply::json(200, receiptAnswer("partially_accepted", Json::array({line, bare}))));
  rig.backend.script();
  rig.openCheck();
  // The order, the supplier and the delivery note are joined in one line, the last with its "BL"
  // in front.
  EXPECT_EQ(rig.text("supply-check-facts"), "BC-1 · Atlas · BL 8812");
  EXPECT_EQ(rig.text("supply-check-outcome-a"), "7 / 10 kg");
  EXPECT_EQ(rig.text("supply-check-stored-reason-a"), "Endommagé");
  // A missing accepted quantity reads as 0, and an empty unit leaves no space at the end.
  EXPECT_EQ(rig.text("supply-check-outcome-b"), "0 / 3");
  EXPECT_FALSE(rig.find("supply-check-line-a"));
  EXPECT_FALSE(rig.shows("supply-check-submit"));
}

// A draft follows the id of its line and not its place in the list. Matched by place, the 7 typed
// for "a" would be posted for "b" after a reload in another order.
TEST(QualityCheck, DraftsStayWithTheirLines) {
  // the pure rule: a reorder keeps each draft with its line, another set starts afresh
  std::vector<CheckDraftLine> drafts{{"a", 10}, {"b", 5}};
  drafts[0].accepted = 7;
  drafts[0].reason = "Damaged";
  const auto lineOf = [](const char* id, double received) { return ReceiptLine::fromJson(receiptLine(id, received)); };
  // The result tells whether the drafts were started afresh. Here both lines are still there with
  // the same quantities, so it is false and the drafts just change places.
  EXPECT_FALSE(app::supply::alignDrafts(drafts, {lineOf("b", 5), lineOf("a", 10)}));
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].lineId, "b");
  EXPECT_EQ(drafts[1].accepted, 7);
  EXPECT_EQ(drafts[1].reason, "Damaged");
  // "c" has taken the place of "a", so the set is another one: its draft starts at the full 2
  // received, and the 7 and its reason are gone.
  EXPECT_TRUE(app::supply::alignDrafts(drafts, {lineOf("b", 5), lineOf("c", 2)}));
  EXPECT_EQ(drafts[1].lineId, "c");
  EXPECT_EQ(drafts[1].accepted, 2);
  // The ids are the same but "b" now has 6 received and not 5, so a decision made for 5 no longer
  // fits and counts as a new set.
  EXPECT_TRUE(app::supply::alignDrafts(drafts, {lineOf("b", 6), lineOf("c", 2)})) << "a line received anew";

  // on the screen: a reload in reverse order posts each quantity under its own line
  auto answer = std::make_shared<std::atomic<int>>(0);
  {
    ReceivingRig rig;
    rig.backend.server.on(
        "GET", apptest::SupplyBackend::api("/purchasing/receipts/*"), [answer](const testsupport::RecordedRequest&) {
          // Takes the count and then raises it, so n is 0 for the first load, which lists a before
          // b, and 1 for the reload, which lists b first. The lambda holds its own share of the
          // counter, and the counter is atomic, so it may be raised on another thread than the
          // test's.
          const int n = (*answer)++;
          if (n == 0)
            return LoopbackReply::json(
                200, receiptAnswer("pending_check", Json::array({receiptLine("a", 10), receiptLine("b", 5)})));
          if (n == 1)
            return LoopbackReply::json(
                200, receiptAnswer("pending_check", Json::array({receiptLine("b", 5), receiptLine("a", 10)})));
          return LoopbackReply::json(
              200, receiptAnswer("pending_check", Json::array({receiptLine("b", 5), receiptLine("n", 4)})));
        });
    rig.backend.script();
    rig.openCheck();
    rig.type("supply-check-line-a", "7");
    rig.press("supply-check-chip-a-0");
    // Kept so that the wait below can tell the rebuilt line from this one. Its address is compared
    // and the old widget isn't read again.
    auto* before = rig.find("supply-check-line-a");
    rig.backend.container().invalidate(app::supply::goodsReceiptProvider("g1"));
    // The line may be missing for a moment while the receipt loads, so it has to be both present
    // and another widget.
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.find("supply-check-line-a") && rig.find("supply-check-line-a") != before; }));
    EXPECT_EQ(rig.stepperIn("supply-check-line-a").value(), 7);
    EXPECT_EQ(rig.stepperIn("supply-check-line-b").value(), 5);
    ASSERT_TRUE(rig.press("supply-check-submit"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.posted("/check").size() == 1; }));
    // The lines are posted in the order of the reloaded receipt, b first, and the 7 with its
    // reason is still under "a".
    EXPECT_EQ(rig.posted("/check")[0], Json::parse(R"({"lines": [{"lineId": "b", "quantityAccepted": 5},
      {"lineId": "a", "quantityAccepted": 7, "rejectionReason": "Damaged"}]})"));
  }

  // a reload with another line: the drafts start afresh and the user is told
  ReceivingRig other;
  // The counter starts at 1, so the opening load sees n as 1 and gets line "a"; the reload sees 2
  // and gets line "n" alone.
  answer->store(1);
  other.backend.server.on(
      "GET", apptest::SupplyBackend::api("/purchasing/receipts/*"), [answer](const testsupport::RecordedRequest&) {
        const int n = (*answer)++;
        return LoopbackReply::json(200, receiptAnswer("pending_check", n <= 1 ? Json::array({receiptLine("a", 10)})
                                                                              : Json::array({receiptLine("n", 4)})));
      });
  other.backend.script();
  auto& checking = other.openCheck();
  // This quantity is there to be lost: without it the reload would have no typed work to warn
  // about.
  other.type("supply-check-line-a", "7");
  other.backend.container().invalidate(app::supply::goodsReceiptProvider("g1"));
  ASSERT_TRUE(other.waitShown("supply-check-line-n"));
  // Starting afresh throws away what was typed, so the user gets the conflict message and doesn't
  // send the new starting values unawares.
  EXPECT_EQ(other.host.snackBars().text().raw(), app::tr("supErrConflict", "en"));
  ASSERT_EQ(checking.drafts()->size(), 1u);
  EXPECT_EQ((*checking.drafts())[0].lineId, "n");
  // The new draft begins at the 4 received for "n"; nothing of the 7 typed for "a" carries over.
  EXPECT_EQ((*checking.drafts())[0].accepted, 4);
}
