// The lists of purchase requests against the scripted supply backend: what "To approve"
// keeps, what a card shows, the way to a new request, and the decisions with their notes,
// refusals and reloads.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <set>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "data/supply/purchase_request.h"
#include "data/supply/supply_numbers.h"
#include "features/purchasing/request_card.h"
#include "features/purchasing/request_lists_screen.h"
#include "framework/ui/page_window.h"

namespace {

using testsupport::LoopbackReply;

// Both lists read this path and differ in their query. The decision paths are built from it by
// adding the id and the decision.
const char kRequests[] = "/api/v1/purchasing/requests";

// The last request for the list; other requests (the organisation's) may follow it.
testsupport::RecordedRequest lastListRequest(const testsupport::LoopbackServer& server) {
  // Searches from the newest request back and compares the whole path, so a decision sent to a
  // longer path is passed over. The result is a copy, or an empty record if the list was not
  // requested.
  const auto& sent = server.requests();
  for (auto at = sent.rbegin(); at != sent.rend(); ++at)
    if (at->path == kRequests) return *at;
  return {};
}

// Window, backend and router shared by the card, list and decision tests. The screens are shown
// directly in the window, while the router records where their buttons lead. As in the form tests,
// replies and rights are set up before open.
class RequestListsRig : public ui_test::PageWindow {
 public:
  RequestListsRig() {
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/supply/requests", "/supply/requests/new", "/supply/requests/:id", "/supply/approvals",
                             "/supply/approvals/:id"},
                            "/supply/approvals"));
  }
  // The page uses the backend and the router, and both are destroyed before the base class, so it
  // is closed first.
  ~RequestListsRig() { close(); }

  // Works for either list screen, as both are built from the container and the router; the caller
  // names the type.
  template <class Screen>
  Screen& open() {
    return show(*Gtk::make_managed<Screen>(backend.container(), *router), 900, 800);
  }

  Gtk::Button& button(const std::string& name) {
    auto* found = findAs<Gtk::Button>(name);
    if (!found) throw std::runtime_error("no button " + name);
    return *found;
  }

  // The decision buttons of the card of `id`.
  Gtk::Button* decision(const std::string& id, const std::string& decision) {
    // Decision buttons carry the same name on each card, so the search is limited to the card with
    // this id. The result is null when the card or the button isn't there.
    auto* card = find("supply-request-" + id);
    return card ? fw::ui::findWidgetAs<Gtk::Button>(*card, "supply-decide-" + decision) : nullptr;
  }

  // Waits for the dialog to appear, so calling it with an empty note is still needed before the
  // test looks for the confirm button.
  void typeNote(const std::string& text) {
    ASSERT_TRUE(waitFor([&] { return find("supply-note-field") != nullptr; }));
    findAs<Gtk::TextView>("supply-note-field")->get_buffer()->set_text(text);
  }

  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
};

app::supply::PurchaseRequest requestOf(const char* json) {
  return app::supply::PurchaseRequest::fromJson(fw::Json::parse(json));
}

}  // namespace

TEST(RequestCard, FactsAndLines) {
  // A request never submitted shows its creation day; a submitted one its submission day;
  // a count of 0 shows no count; the requester only where the card shows it.
  const struct {
    const char* json;
    bool requester;
    // The parts come in a fixed order: department, requester, line count, day. Without a lineCount
    // the lines themselves are counted, which gives "1 line" in the third row.
    std::string facts;
  } cases[] = {
      {R"({"id": "a", "department": "plant", "createdAt": "2025-03-05T08:00:00", "lineCount": 0})", true,
       "Concrete plant · 05/03/2025"},
      {R"({"id": "a", "department": "fleet", "requesterName": "Amel", "createdAt": "2025-03-05T08:00:00",
           "submittedAt": "2025-03-07T08:00:00", "lineCount": 2})",
       true, "Fleet · Amel · 2 lines · 07/03/2025"},
      {R"({"id": "a", "department": "fleet", "requesterName": "Amel", "createdAt": "2025-03-05T08:00:00",
           "lines": [{"description": "x", "quantity": 1}]})",
       false, "Fleet · 1 line · 05/03/2025"},
      // Submitted late in the evening in UTC: already the next day on the organisation's clock.
      {R"({"id": "a", "department": "plant", "createdAt": "2025-03-04T23:30:00Z", "lineCount": 0})", true,
       "Concrete plant · 05/03/2025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The zone is passed in, so the result doesn't depend on the machine. Algiers is one hour
    // ahead of UTC, which turns 23:30 on 4 March into 00:30 on 5 March.
    EXPECT_EQ(app::supply::requestFacts("en", "Africa/Algiers", requestOf(c.json), c.requester), c.facts);
  }

  RequestListsRig rig;
  rig.backend.server.on("GET", kRequests, LoopbackReply::json(200, R"({"requests": [{"id": "r5",
      "status": "submitted", "lines": [{"description": "A", "quantity": 1, "unit": "pcs"},
      {"description": "B", "quantity": 2.5, "unit": "kg"}, {"description": "C", "quantity": 3},
      {"description": "D", "quantity": 4}, {"description": "E", "quantity": 5}]}]})"));
  rig.backend.script();
  rig.open<app::supply::ApprovalsScreen>();
  ASSERT_TRUE(rig.waitShown("supply-request-r5"));
  // The answer has no number for this request, so a dash takes its place.
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-request-number")->get_text(), "—");
  // Lines are numbered from 0, so this is the second one, with its quantity and unit.
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-request-line-1")->get_text(), "• B — 2.5 kg");
  EXPECT_NE(rig.find("supply-request-line-2"), nullptr);
  // A card shows at most three lines. Of the five sent, the last two appear only as "+2".
  EXPECT_EQ(rig.find("supply-request-line-3"), nullptr);
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-request-more")->get_text(), "+2");
}

TEST(ApprovalsScreen, KeepsOnlyTheSubmittedInOrder) {
  const struct {
    const char* body;
    std::vector<std::string> shown;
  } cases[] = {
      {R"({"requests": [{"id": "r1", "status": "approved"}]})", {}},
      {R"({"requests": [{"id": "r2", "status": "submitted"}, {"id": "r3", "status": "returned"},
                        {"id": "r1", "status": "submitted"}]})",
       {"r2", "r1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    RequestListsRig rig;
    rig.backend.server.on("GET", kRequests, LoopbackReply::json(200, c.body));
    rig.backend.script();
    rig.open<app::supply::ApprovalsScreen>();
    // Waits for either outcome, since one row ends with cards and the other with the empty
    // message.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-requests-list") || rig.find("supply-empty"); }));
    ASSERT_EQ(rig.backend.server.countOf("GET", kRequests), 1u);
    // The server is asked for requests awaiting this user, and the screen still drops those with
    // another status, as the answers in the table show.
    EXPECT_EQ(lastListRequest(rig.backend.server).queryValue("awaitingMyApproval"), std::optional<std::string>("1"));
    // The cards in the column's order.
    std::vector<std::string> shown;
    // When no card is expected, the search is for r1, which the server did send as approved; if
    // the screen kept it, it would land in the list and fail the comparison.
    if (auto* card = rig.find("supply-request-" + (c.shown.empty() ? std::string("r1") : c.shown.front())))
      for (Gtk::Widget* child : static_cast<Gtk::Box*>(card->get_parent())->get_children())
        shown.push_back(child->get_name().substr(std::string("supply-request-").size()));
    // Comparing all children of the column catches an extra card as well as a wrong order. The
    // server's order is kept: r2 stays before r1.
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(rig.find("supply-empty") != nullptr, c.shown.empty());
    if (c.shown.empty())
      EXPECT_EQ(rig.findAs<Gtk::Label>("supply-empty-message")->get_text(), "Nothing is waiting for your approval.");
  }
}

TEST(MyRequestsScreen, NewRequestButtonOnlyWithTheFormsRight) {
  for (const bool mayRequest : {false, true}) {
    SCOPED_TRACE(mayRequest);
    RequestListsRig rig;
    rig.backend.script();
    // The list loads in both rounds, so the right decides only whether the button for a new
    // request is there.
    rig.backend.hold(mayRequest ? std::set<std::string>{"purchasing.request"} : std::set<std::string>{});
    rig.open<app::supply::MyRequestsScreen>();
    ASSERT_TRUE(rig.waitShown("supply-request-r1"));
    EXPECT_EQ(lastListRequest(rig.backend.server).queryValue("mine"), std::optional<std::string>("1"));
    EXPECT_EQ(rig.shows("supply-requests-new"), mayRequest);
    // Without the right there is no button to press, so the navigation check applies to the second
    // round only.
    if (!mayRequest) continue;
    ASSERT_TRUE(rig.press("supply-requests-new"));
    EXPECT_EQ(rig.router->location().path(), "/supply/requests/new");
  }
}

TEST(MyRequestsScreen, FailureThenRetry) {
  RequestListsRig rig;
  // The first load fails and the second succeeds, so the card can appear only if the action on the
  // error message loads the list again.
  rig.backend.server.on("GET", kRequests,
                        testsupport::LoopbackServer::sequence(
                            {LoopbackReply::json(500, "{}"),
                             LoopbackReply::json(200, R"({"requests": [{"id": "r1", "status": "draft"}]})")}));
  rig.backend.script();
  rig.open<app::supply::MyRequestsScreen>();
  ASSERT_TRUE(rig.waitShown("supply-error"));
  ASSERT_TRUE(rig.press("supply-error-action"));
  ASSERT_TRUE(rig.waitShown("supply-request-r1"));
  // Opening a card from "My requests" leads to the path under requests, not the one under
  // approvals.
  rig.button("supply-request-open").clicked();
  EXPECT_EQ(rig.router->location().path(), "/supply/requests/r1");
}

TEST(DecideRequest, NotesRefusalsAndReload) {
  // Each row takes one of three ways through the loop. An empty body means the dialog must not
  // allow sending, decided means the list reloads, and otherwise a failure dialog must appear and
  // the list stay as it was.
  const struct {
    const char* decision;
    const char* note;
    LoopbackReply answer;
    std::string body;  // what was sent; "" when nothing may be sent
    bool decided;
    const char* dialogIcon;  // the refusal's icon, or none
    // Left empty in the last row, where only the icon is checked and not the wording.
    std::string dialogText;
  } cases[] = {
      {"approve", "", LoopbackReply::json(200, "{}"), "{}", true, nullptr, ""},
      {"return", "  ", LoopbackReply::json(200, "{}"), "", false, nullptr, ""},
      {"reject", "Trop cher", LoopbackReply::json(200, "{}"), R"({"note":"Trop cher"})", true, nullptr, ""},
      {"approve", "", LoopbackReply::json(403, R"({"error": "self_approval"})"), "{}", false, "supply-decision-shield",
       "You cannot approve your own request."},
      {"approve", "", LoopbackReply::json(403, R"({"error": "over_limit", "limit": 150000})"), "{}", false,
       "supply-decision-shield",
       "Above your approval limit (" + app::supply::formatDzd(150000) + "): a higher approver must decide."},
      {"approve", "", LoopbackReply::json(500, R"({"error": "boom"})"), "{}", false, "supply-decision-error", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.decision) + " " + c.body + " " + c.dialogText);
    RequestListsRig rig;
    // The second answer no longer has r1, so a reload shows as that card going away while r2
    // remains.
    rig.backend.server.on("GET", kRequests,
                          testsupport::LoopbackServer::sequence(
                              {LoopbackReply::json(200, R"({"requests": [{"id": "r1", "status": "submitted"},
                                                      {"id": "r2", "status": "submitted"}]})"),
                               LoopbackReply::json(200, R"({"requests": [{"id": "r2", "status": "submitted"}]})")}));
    // The reply is registered under the decision's own path, so a button that sent the wrong
    // decision would not reach the count checked below.
    const std::string path = std::string(kRequests) + "/r1/" + c.decision;
    rig.backend.server.on("POST", path, c.answer);
    rig.backend.script();
    rig.open<app::supply::ApprovalsScreen>();
    ASSERT_TRUE(rig.waitShown("supply-request-r1"));
    ASSERT_NE(rig.decision("r1", c.decision), nullptr);
    rig.decision("r1", c.decision)->clicked();
    rig.typeNote(c.note);
    Gtk::Button& confirm = rig.button("confirm");
    if (c.body.empty()) {
      // Returning a request needs a note, and two spaces don't count as one. Approving has no such
      // demand, so the rows with an empty note can be confirmed.
      EXPECT_FALSE(confirm.get_sensitive());
      rig.button("cancel").clicked();
      ui_test::pumpPending();
      EXPECT_EQ(rig.backend.server.countOf("POST", path), 0u);
      continue;
    }
    ASSERT_TRUE(confirm.get_sensitive());
    confirm.clicked();
    ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("POST", path) == 1; }));
    // The body is compared as exact text: an empty note is left out entirely, giving "{}", rather
    // than sent as an empty string.
    for (const auto& request : rig.backend.server.requests())
      if (request.path == path) EXPECT_EQ(request.body, c.body);
    if (c.decided) {
      // The list loads again without the decided card.
      ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-request-r1") == nullptr; }));
      EXPECT_NE(rig.find("supply-request-r2"), nullptr);
      // Exactly two loads: the one on opening and the one after the decision.
      EXPECT_EQ(rig.backend.server.countOf("GET", kRequests), 2u);
      continue;
    }
    // The icon tells the kinds of failure apart: a refusal by rule, such as self-approval or the
    // limit, shows the shield, while a server error shows the error icon.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find(c.dialogIcon) != nullptr; }));
    // For the limit, the amount in the message comes from the limit in the refusal itself, as this
    // list never received one.
    if (!c.dialogText.empty())
      EXPECT_EQ(rig.findAs<Gtk::Label>("supply-decision-failed-message")->get_text(), c.dialogText);
    rig.button("ok").clicked();
    ui_test::pumpPending();
    EXPECT_EQ(rig.backend.server.countOf("GET", kRequests), 1u);  // nothing invalidated
    // A refused decision leaves the request waiting, so its card must still be there once the
    // dialog is closed.
    EXPECT_NE(rig.find("supply-request-r1"), nullptr);
  }
}
