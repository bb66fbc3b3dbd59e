// One purchase request against the scripted supply backend: what the user is offered by
// role and status, the header, the limit, the history titles, the actions with their
// questions, refusals and holds, and the sections that hang on the request.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <optional>
#include <string>

#include "data/supply/purchase_request.h"
#include "data/supply/supply_numbers.h"
#include "features/purchasing/request_detail_screen.h"
#include "json/json.h"
#include "purchasing_rig.h"

namespace {

using purchasingtest::PurchasingRig;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// The id r1 in these paths also stands in detailAnswer and in the screen that openDetail builds,
// so the three must change together. The tests append "/approve", "/cancel" or "/submit" to the
// first path to count or script an action.
const char kDetailPath[] = "/api/v1/purchasing/requests/r1";
const char kDetailAttachments[] = "/api/v1/purchasing/requests/r1/attachments";
const char kDetailVisits[] = "/api/v1/purchasing/requests/r1/shop-visits";

// Parses a bare literal into the model, so the rule table below runs without a server, a window or
// a rig.
app::supply::PurchaseRequestDetail detailFromJson(const std::string& json) {
  return app::supply::PurchaseRequestDetail::fromJson(fw::Json::parse(json));
}

// A detail detailAnswer: the request's members, then the detail's own.
std::string detailAnswer(const std::string& request, const std::string& rest = R"("canApprove": true)") {
  // Both arguments are pasted in as text, so each must be a list of JSON members without outer
  // braces or a trailing comma, and neither may be empty. Passing "status": "draft" gives a
  // request with id, number and status, followed by "canApprove": true. A caller that passes its
  // own rest replaces that default instead of adding to it.
  return R"({"request": {"id": "r1", "number": "DA-1", )" + request + "}, " + rest + "}";
}

// Adds to the shared rig what the detail screen needs. A test first registers any special replies
// on backend.server, then calls openDetail once, then reads widgets by name and counts the
// requests the server received. The start path matters only to tests that check where the router
// ends up.
class DetailRig : public PurchasingRig {
 public:
  explicit DetailRig(std::string start = "/supply/requests") : PurchasingRig(false, std::move(start)) {}

  // Scripts the detail answer, grants the rights, opens the screen for r1 and returns once the
  // header is visible. The wait uses EXPECT_TRUE because a gtest ASSERT can't be used in a
  // function that returns a value.
  app::supply::RequestDetailScreen& openDetail(bool fromApprovals, const std::string& detail) {
    backend.server.on("GET", kDetailPath, LoopbackReply::json(200, detail));
    backend.script();
    // Both rights are held in every screen test, so differences in what is offered come from the
    // status, the flags in the answer and the list the user came from. Lacking the approval right
    // is covered only by the direct rule check.
    backend.hold({"purchasing.request", "purchasing.approve"});
    auto& screen =
        open(*Gtk::make_managed<app::supply::RequestDetailScreen>(backend.container(), *router, "r1", fromApprovals));
    EXPECT_TRUE(waitShown("request-header"));
    return screen;
  }

  std::string value(const std::string& labelKey) {
    auto* label = findAs<Gtk::Label>("request-row-" + labelKey + "-value");
    return label ? label->get_text().raw() : std::string("<none>");
  }
};

}  // namespace

TEST(RequestDetail, WhatTheRulesOffer) {
  const struct {
    const char* json;
    bool fromApprovals;
    // Each row lists its last four values in this order. The first row, one's own submitted
    // request that the server refuses, reads: no decision, self-approval notice, no submit, cancel
    // still offered.
    bool decide, selfApproval, submit, cancel;
  } cases[] = {
      // One's own submitted request from the approvals list, the server refusing the decision.
      {R"({"request": {"status": "submitted", "requestedById": "me"}, "canApprove": false})", true, false, true, false,
       true},
      // The same from "My requests", the server allowing it: both together.
      {R"({"request": {"status": "submitted", "requestedById": "me"}, "canApprove": true})", false, true, false, false,
       true},
      // No author, from the approvals list: decisions only when the server allows them.
      {R"({"request": {"status": "submitted"}, "canApprove": false})", true, false, false, false, false},
      {R"({"request": {"status": "submitted"}, "canApprove": true})", true, true, false, false, false},
      // Someone else's, from the approvals list, by a holder of the right.
      {R"({"request": {"status": "submitted", "requestedById": "other"}, "canApprove": false})", true, true, false,
       false, false},
      {R"({"request": {"status": "returned", "requestedById": "me"}})", false, false, false, true, true},
      {R"({"request": {"status": "approved", "requestedById": "me"}})", false, false, false, false, true},
      {R"({"request": {"status": "ordered", "requestedById": "me"}})", false, false, false, false, false},
      {R"({"request": {"status": "rejected", "requestedById": "me"}})", false, false, false, false, false},
      // Someone else's returned request opened to decide: no requester actions.
      {R"({"request": {"status": "returned", "requestedById": "other"}})", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.json) + (c.fromApprovals ? " from approvals" : ""));
    // The signed-in user is "me" and the last argument says the approval right is held. With that
    // right, a submitted request by a named other person can be decided even when canApprove is
    // false, while one's own or one without an author follows canApprove.
    const auto rules = app::supply::requestViewRules(detailFromJson(c.json), std::string("me"), c.fromApprovals, true);
    EXPECT_EQ(rules.mayDecide, c.decide);
    EXPECT_EQ(rules.selfApproval, c.selfApproval);
    EXPECT_EQ(rules.offerSubmit, c.submit);
    EXPECT_EQ(rules.offerCancel, c.cancel);
  }
  // Without the approval right, someone else's request needs the server's word.
  EXPECT_FALSE(
      app::supply::requestViewRules(detailFromJson(R"({"request": {"status": "submitted", "requestedById": "other"}})"),
                                    std::string("me"), true, false)
          .mayDecide);
  // Nobody signed in owns nothing.
  EXPECT_FALSE(app::supply::requestViewRules(detailFromJson(R"({"request": {"requestedById": "me"}})"), std::nullopt,
                                             false, true)
                   .own);
}

TEST(RequestDetail, HistoryTitles) {
  const struct {
    const char* action;
    const char* key;
  } cases[] = {{"request.created", "supHist_created"},   {"x.submitted", "supSt_submitted"},
               {"approved", "supSt_approved"},           {"x.archived", "supHistOther"},
               {"a.b.stock_check", "supSt_stock_check"}, {"", "supHistOther"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Only the part after the last dot counts: "a.b.stock_check" gives supSt_stock_check, and
    // "approved" without a dot works the same way. An unknown word such as "archived", or an empty
    // action, falls back to supHistOther.
    EXPECT_EQ(app::supply::historyActionKey(c.action), c.key);
  }
  DetailRig rig;
  rig.openDetail(false, detailAnswer(R"("status": "draft")", R"("history": [
      {"action": "request.created", "createdAt": "2025-03-05T07:00:00Z", "actorName": "Amel"},
      {"action": "x.archived", "note": "Rangée"}])"));
  ASSERT_TRUE(rig.waitShown("request-history-1"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("request-history-0-title")->get_text(), "Created");
  // The entry was sent as 07:00 UTC and reads 08:00, so the time is converted to a clock one hour
  // ahead before it is shown.
  EXPECT_EQ(rig.findAs<Gtk::Label>("request-history-0-sub")->get_text(), "05/03/2025 08:00 · Amel");
  EXPECT_EQ(rig.findAs<Gtk::Label>("request-history-1-title")->get_text(), "Other change");
  // A missing time becomes a dash, while a missing actor is left out together with its separator,
  // so the note follows the dash directly.
  EXPECT_EQ(rig.findAs<Gtk::Label>("request-history-1-sub")->get_text(), "— · Rangée");
}

TEST(RequestDetail, Header) {
  {
    DetailRig rig;
    rig.openDetail(false, detailAnswer(R"("status": "ordered", "source": "manual", "department": "fleet")",
                                       R"("orders": [{"number": "BC-1"}, {"number": "BC-2"}])"));
    EXPECT_EQ(rig.value("supSource"), "Manual");
    EXPECT_EQ(rig.value("supOrders"), "BC-1, BC-2");
    // A missing creation time keeps its row and shows a dash, unlike a missing needed-by day,
    // which removes the whole row.
    EXPECT_EQ(rig.value("supCreatedAt"), "—");
    EXPECT_EQ(rig.value("supDepartment"), "Fleet");
    EXPECT_EQ(rig.find("request-row-supNeededBy"), nullptr);
  }
  DetailRig rig;
  // An unknown source and an absent order list must both drop their rows, so no raw code or empty
  // value reaches the user.
  rig.openDetail(false, detailAnswer(R"("status": "ordered", "source": "mystery")"));
  EXPECT_EQ(rig.find("request-row-supSource"), nullptr);
  EXPECT_EQ(rig.find("request-row-supOrders"), nullptr);
}

TEST(RequestDetail, OverTheLimit) {
  // The two totals sit on either side of the edge: exactly 150000 is still within the limit,
  // 150001 is over it.
  for (const double total : {150000.0, 150001.0}) {
    SCOPED_TRACE(total);
    DetailRig rig;
    // The total goes into the JSON as a bare number, so this relies on formatQty writing digits
    // that JSON can parse, without grouping.
    rig.openDetail(true, detailAnswer(R"("status": "submitted", "estimatedTotal": )" + app::supply::formatQty(total),
                                      R"("canApprove": true, "approvalLimit": 150000)"));
    // Approve stays visible in both rounds; being over the limit adds a notice but doesn't remove
    // the button.
    EXPECT_TRUE(rig.shows("supply-decide-approve"));
    EXPECT_EQ(rig.shows("request-over-limit"), total > 150000);
    if (total > 150000)
      EXPECT_EQ(rig.findAs<Gtk::Label>("request-over-limit-text")->get_text(),
                "Above your approval limit (" + app::supply::formatDzd(150000) + "): a higher approver must decide.");
  }
}

TEST(RequestDetail, ADecisionFromTheApprovalsListLeadsBack) {
  for (const bool fromApprovals : {true, false}) {
    SCOPED_TRACE(fromApprovals);
    DetailRig rig(fromApprovals ? "/supply/approvals" : "/supply/requests");
    // Pushing the detail on top of its list gives the router the same history a user would have,
    // so leaving after the decision has a list to return to.
    rig.router->push(fromApprovals ? "/supply/approvals/r1" : "/supply/requests/r1");
    rig.openDetail(fromApprovals, detailAnswer(R"("status": "submitted")"));
    // Taken before the press, so the later check counts only the reload caused by the decision.
    const std::size_t loads = rig.backend.server.countOf("GET", kDetailPath);
    ASSERT_TRUE(rig.press("supply-decide-approve"));
    // Held while the decision runs, its note dialog included.
    EXPECT_FALSE(rig.sensitive("supply-decide-approve"));
    // At this point the note dialog is open and nothing has been confirmed, so the hold must begin
    // with the press and cover both decisions, not just the one chosen.
    EXPECT_FALSE(rig.sensitive("supply-decide-reject"));
    ASSERT_TRUE(rig.press("confirm"));
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.backend.server.countOf("POST", std::string(kDetailPath) + "/approve") == 1; }));
    if (fromApprovals) {
      ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/approvals"; }));
    } else {
      // Opened from "My requests", the screen stays where it is and loads the request once more to
      // show its new status.
      ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kDetailPath) == loads + 1; }));
      EXPECT_EQ(rig.router->location().path(), "/supply/requests/r1");
    }
  }
}

TEST(RequestDetail, CancelAsksFirst) {
  DetailRig rig;
  // The answer names no author. Opened from "My requests" such a request still gets the
  // requester's actions, which is why cancel is offered here.
  auto& screen = rig.openDetail(false, detailAnswer(R"("status": "approved")"));
  EXPECT_FALSE(rig.shows("request-submit"));
  ASSERT_TRUE(rig.press("request-cancel"));
  ASSERT_TRUE(rig.press("back"));
  // The hold lasts until the dialog has finished closing, so the test waits for it to end before
  // it checks that nothing was sent and that the button works again.
  ASSERT_TRUE(rig.waitFor([&] { return !screen.busy(); }));
  EXPECT_EQ(rig.backend.server.countOf("POST", std::string(kDetailPath) + "/cancel"), 0u);
  EXPECT_TRUE(rig.sensitive("request-cancel"));
  const std::size_t loads = rig.backend.server.countOf("GET", kDetailPath);
  ASSERT_TRUE(rig.press("request-cancel"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Request cancelled."; }));
  EXPECT_EQ(rig.backend.server.countOf("POST", std::string(kDetailPath) + "/cancel"), 1u);
  // The reload is awaited separately because the message can appear before the second GET reaches
  // the server.
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kDetailPath) == loads + 1; }));
}

TEST(RequestDetail, SubmitIsSentOnceAndARefusalIsShown) {
  DetailRig rig;
  rig.backend.server.on("POST", std::string(kDetailPath) + "/submit",
                        LoopbackReply::json(400, R"({"error": "invalid", "message": "A line has no quantity."})"));
  auto& screen = rig.openDetail(false, detailAnswer(R"("status": "returned")"));
  ASSERT_TRUE(rig.waitShown("request-submit"));
  const std::size_t loads = rig.backend.server.countOf("GET", kDetailPath);
  auto* submit = rig.findAs<Gtk::Button>("request-submit");
  // In gtkmm 3 clicked() emits the signal even on an insensitive button, so the second call
  // reaches the handler and checks its own guard, not just the greyed-out look.
  submit->clicked();
  submit->clicked();
  // Read without running the main loop in between, so busy must be set inside the click handler
  // itself. Cancel shares that hold, as the next check shows.
  EXPECT_TRUE(screen.busy());
  EXPECT_FALSE(rig.sensitive("request-cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snackIsError(); }));
  EXPECT_EQ(rig.snack(), "A line has no quantity.");
  EXPECT_EQ(rig.backend.server.countOf("POST", std::string(kDetailPath) + "/submit"), 1u);
  EXPECT_EQ(rig.backend.server.countOf("GET", kDetailPath), loads) << "a refusal changes nothing";
  // A refusal has to release the hold, otherwise the user could not correct the request and submit
  // again.
  EXPECT_FALSE(screen.busy());
  EXPECT_TRUE(rig.sensitive("request-submit"));
}

TEST(RequestDetail, SectionsOfTheRequest) {
  {
    DetailRig rig;
    rig.backend.server.on("GET", kDetailVisits, LoopbackReply::json(200, R"({"visits": []})"));
    rig.backend.server.on("GET", kDetailAttachments, LoopbackReply::json(200, R"({"attachments": [
        {"id": "a1", "kind": "paper_form", "sizeBytes": 1025}]})"));
    rig.openDetail(false, detailAnswer(R"("status": "approved")"));
    ASSERT_TRUE(rig.waitShown("attachment-a1"));
    // Lets work that is still queued run first, so a second attachment load or a late section
    // would be seen by the checks that follow.
    ui_test::pumpPending();
    EXPECT_EQ(rig.backend.server.countOf("GET", kDetailAttachments), 1u);
    EXPECT_TRUE(rig.shows("attachments-paper_form"));
    EXPECT_FALSE(rig.shows("attachments-receipt"));
    EXPECT_FALSE(rig.shows("shop-visits"));
  }
  DetailRig rig;
  rig.backend.server.on("GET", kDetailAttachments, LoopbackReply::json(200, R"({"attachments": [
      {"id": "a2", "kind": "receipt", "sizeBytes": 10}]})"));
  rig.openDetail(false, detailAnswer(R"("status": "received")"));
  ASSERT_TRUE(rig.waitShown("attachment-a2"));
  EXPECT_TRUE(rig.shows("attachments-receipt"));
  // No reply for the visits is registered in this half, so v1 comes from the backend's standard
  // script. With the two rights openDetail grants, a received request lists its visits but has no
  // button to add one.
  ASSERT_TRUE(rig.waitShown("shop-visit-v1"));
  EXPECT_EQ(rig.find("shop-add"), nullptr);
}
