/*
 * Drives the access request tab and the users screen against a loopback server, checking both what
 * is shown and what is sent. A rig holds the server, the provider container and the widgets; each
 * test sets its replies, shows a widget, presses controls by name and then reads texts or recorded
 * requests. The fixture tests share one pending request and an approval reply that can change
 * during a test, while the others build their own rig. Since the interface answers asynchronously,
 * results are waited for, and an absence is checked after a wait or a visible sign that the step
 * is over.
 */
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <ui/action_button.h>
#include <ui/text_field.h>

#include <nlohmann/json.hpp>

#include "admin_screen_rig.h"
#include "data/admin/admin_providers.h"
#include "features/admin/access_requests_tab.h"
#include "features/admin/users_screen.h"

namespace {

using admintest::AdminScreenRig;
using admintest::LoopbackReply;
using admintest::RecordedRequest;

// The ids are strings whose text order differs from their numeric order ("12" sorts before "7"),
// so a test can tell which sorting is used. Three of the roles are there to be left out of the
// choice.
constexpr const char* kPending = R"({"requests":[{"id":"r1","email":"nora@x.dz","displayName":"Nora Haddad",
  "createdAt":"2026-03-01T10:00:00Z","note":"Driver from Oran"}],"pendingCount":1,
  "roles":[{"id":"7","code":"driver","nameEn":"Driver"},{"id":"12","code":"planner","nameEn":"Planner"},
  {"id":"1","code":"platform_admin"},{"id":"3","code":"storekeeper"},{"id":"4","code":"approver"},
  {"id":"9","code":"mechanic","nameEn":"Mechanic"}]})";

class AccessReviewTest : public ::testing::Test {
 protected:
  explicit AccessReviewTest(app::OrgMembership caller = admintest::member({"users.manage"})) : rig_(caller) {
    rig_.h.server.on("GET", "/api/v1/admin/access-requests", LoopbackReply::json(200, kPending));
    // The handler reads approveReply_ when a request arrives, so assigning the member in a test
    // changes the next answer without registering the route again.
    rig_.h.server.on("POST", "/api/v1/admin/access-requests/r1/approve",
                     [this](const RecordedRequest&) { return approveReply_; });
    rig_.h.server.on("POST", "/api/v1/admin/access-requests/r1/reject", LoopbackReply::json(200, "{}"));
  }

  // Leaves the sheet of request r1 open with its yes button shown, which pickJobs needs. An ASSERT
  // that fails in here returns from this helper only, not from the calling test.
  void openReview() {
    rig_.show(*Gtk::make_managed<app::AccessRequestsTab>(rig_.container(), "o1"));
    ASSERT_TRUE(rig_.press("access-request-r1"));
    ASSERT_TRUE(rig_.waitShown("access-yes"));
  }
  void pickJobs(const std::vector<std::string>& codes) {
    ASSERT_TRUE(rig_.press("access-yes"));
    for (const auto& code : codes) ASSERT_TRUE(rig_.press("access-role-" + code));
  }
  // Gives a null JSON value when no approval was recorded. On null, contains() is false, so
  // callers first wait for the request or for the message that follows its answer.
  nlohmann::json lastApproval() {
    auto sent = rig_.requests("POST", "/api/v1/admin/access-requests/r1/approve");
    return sent.empty() ? nlohmann::json() : nlohmann::json::parse(sent.back().body);
  }

  // The answers outlive the rig: its server may still answer while it is torn down.
  LoopbackReply approveReply_ = LoopbackReply::json(200, R"({"userId":"u-new"})");
  AdminScreenRig rig_;
};

TEST_F(AccessReviewTest, ApprovesWithSortedRoleIdsAndOpensTheWorkerLink) {
  openReview();
  // The row joins name, email, time and note. The time 10:00Z is expected as 11:00, one hour ahead
  // of UTC, between the isolate marks U+2066 and U+2069 that keep its direction apart from the
  // surrounding text.
  EXPECT_NE(
      rig_.textsOf("access-request-r1").find("Nora Haddad|nora@x.dz|\u20662026-03-01 11:00\u2069|Driver from Oran"),
      std::string::npos);
  pickJobs({"planner", "driver"});
  // Looked up after two role buttons were pressed, so the role list is known to be built and a
  // null result means that these roles were left out.
  for (const char* hidden : {"platform_admin", "storekeeper", "approver"})
    EXPECT_EQ(rig_.find(std::string("access-role-") + hidden), nullptr);
  ASSERT_TRUE(rig_.waitFor([&] {
    auto* approve = rig_.findAs<fw::ui::ActionButton>("access-approve-jobs");
    return approve && approve->labelText() == "Approve (2)";
  }));
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  ASSERT_TRUE(rig_.waitShown("access-approve"));
  // The names come in the order of the served list, Driver then Planner, although planner was
  // pressed first.
  EXPECT_EQ(rig_.textsOf("admin-confirm-message"), "Approve Nora Haddad as Driver, Planner?");
  ASSERT_TRUE(rig_.press("access-approve"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/admin/access-requests/r1/approve"));
  // Planner is "12" and driver is "7"; sorted as text, "1" comes before "7", so "12" leads. A
  // numeric sort would fail here.
  EXPECT_EQ(lastApproval(), nlohmann::json::parse(R"({"orgId":"o1","roleIds":["12","7"]})"));
  EXPECT_TRUE(rig_.waitMessage("Account created"));
  // A manager who approved a driver goes on to link the new account to a driver record.
  EXPECT_TRUE(rig_.waitShown("driver-link-search"));
  EXPECT_FALSE(rig_.shows("access-approve-jobs"));
  // All three lists reload after the decision.
  EXPECT_TRUE(rig_.waitForRequest("GET", "/api/v1/admin/access-requests", 2));
}

TEST_F(AccessReviewTest, CancellingTheConfirmationSendsNothing) {
  openReview();
  pickJobs({"mechanic"});
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  ASSERT_TRUE(rig_.press("cancel"));
  // The condition never holds, so this runs for the full 200 ms and gives a wrongly sent approval
  // time to reach the server before the check.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/admin/access-requests/r1/approve").empty());
  EXPECT_TRUE(rig_.shows("access-approve-jobs"));
}

// Three attempts on one sheet: the server's 409 reveals the reactivate box, a second try with the
// box unticked is stopped before the confirmation, and a third with it ticked goes through.
TEST_F(AccessReviewTest, ASuspendedPersonNeedsTheReactivationTicked) {
  approveReply_ = LoopbackReply::json(409, R"({"message":"suspended","error":"suspended_account"})");
  openReview();
  pickJobs({"mechanic"});
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  ASSERT_TRUE(rig_.press("access-approve"));
  ASSERT_TRUE(rig_.waitMessage("This person is suspended. Tick reactivate to approve."));
  ASSERT_TRUE(rig_.waitShown("access-reactivate"));
  EXPECT_FALSE(lastApproval().contains("reactivate"));

  // Both traces of the first attempt are cleared. Otherwise the old message could satisfy the next
  // wait, and the old request would break the check that nothing was sent.
  rig_.h.server.clearRequests();
  rig_.host.snackBars().dismiss();
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  EXPECT_TRUE(rig_.waitMessage("This person is suspended. Tick reactivate to approve."));
  EXPECT_FALSE(rig_.shows("access-approve"));  // no question asked, nothing sent
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/admin/access-requests/r1/approve").empty());

  // The reply is switched only now, after the unticked attempt, and the box is set on the same
  // sheet, so the mechanic choice from the start is still what gets sent as "9".
  approveReply_ = LoopbackReply::json(200, R"({"userId":"u9"})");
  rig_.findAs<Gtk::CheckButton>("access-reactivate")->set_active(true);
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  ASSERT_TRUE(rig_.press("access-approve"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/admin/access-requests/r1/approve"));
  EXPECT_EQ(lastApproval(), nlohmann::json::parse(R"({"orgId":"o1","roleIds":["9"],"reactivate":true})"));
  EXPECT_TRUE(rig_.waitMessage("Account created"));
}

TEST_F(AccessReviewTest, OtherRefusalsAreNamedAndKeepTheSheet) {
  // The first two replies carry an error code that maps to a fixed sentence; the third has only a
  // message, which is shown as it came.
  struct Case {
    const char* reply;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"error":"suspended_admin_only"})",
       "This person was suspended. Only the company administrator can bring them back."},
      {R"({"error":"not_your_job"})", "This job is approved by its own manager or the company administrator."},
      {R"({"message":"Quota reached"})", "Quota reached"},
  };
  openReview();
  pickJobs({"mechanic"});
  // The sheet is opened and the job picked once, before the loop. Each further round can press
  // approve only because the previous refusal left the sheet and its choice in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    approveReply_ = LoopbackReply::json(409, c.reply);
    ASSERT_TRUE(rig_.press("access-approve-jobs"));
    ASSERT_TRUE(rig_.press("access-approve"));
    EXPECT_TRUE(rig_.waitMessage(c.message));
    // Unlike suspended_account, none of these refusals offers the reactivate box, not even the one
    // about a suspended person.
    EXPECT_FALSE(rig_.find("access-reactivate"));
  }
}

TEST_F(AccessReviewTest, DecliningNeedsAReasonOfThreeCharacters) {
  openReview();
  ASSERT_TRUE(rig_.press("access-no"));
  auto* reason = rig_.findAs<fw::ui::TextField>("access-reason");
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->text(), "Not part of our company");
  // Five characters as typed but two once trimmed, so the minimum of three is counted after
  // trimming.
  reason->setText("  ok ");
  ASSERT_TRUE(rig_.press("access-decline"));
  EXPECT_TRUE(rig_.waitMessage("Write a reason (at least 3 characters) to decline."));
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/admin/access-requests/r1/reject").empty());
  // The spaces at both ends are gone in the body sent below, which holds just "Not ours".
  reason->setText(" Not ours ");
  ASSERT_TRUE(rig_.press("access-decline"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/admin/access-requests/r1/reject"));
  EXPECT_EQ(rig_.requests("POST", "/api/v1/admin/access-requests/r1/reject")[0].body, R"({"note":"Not ours"})");
  EXPECT_TRUE(rig_.waitMessage("Request declined"));
  EXPECT_TRUE(rig_.waitFor([&] { return !rig_.shows("access-decline"); }));
}

// Runs the same fixture with a caller who may review requests but lacks users.manage, the right
// that the default caller has.
class ReviewerOnly : public AccessReviewTest {
 protected:
  ReviewerOnly() : AccessReviewTest(admintest::member({"users.requests.review"})) {}
};

TEST_F(ReviewerOnly, ApprovingADriverDoesNotOfferTheWorkerLink) {
  openReview();
  pickJobs({"driver"});
  ASSERT_TRUE(rig_.press("access-approve-jobs"));
  ASSERT_TRUE(rig_.press("access-approve"));
  ASSERT_TRUE(rig_.waitMessage("Account created"));
  // The link would open after the success message, so its absence means something only once this
  // time has passed.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(rig_.find("driver-link-search"), nullptr);
}

// When the request list comes without roles, the choice is filled from the assignable roles route;
// a 403 there puts an explanation in the sheet and leaves out the approve button.
TEST(AccessReviewWithoutRoles, TheAssignableRolesStandInAndTheirRefusalIsSaid) {
  struct Case {
    const char* name;
    LoopbackReply assignable;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"assignable", LoopbackReply::json(200, R"({"roles":[{"id":"5","code":"planner"}]})"), true},
      {"refused", LoopbackReply::json(403, "{}"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the roles fetched in one from being reused in the next.
    AdminScreenRig rig;
    rig.h.server.on("GET", "/api/v1/admin/access-requests",
                    LoopbackReply::json(200, R"({"requests":[{"id":"r1","email":"nora@x.dz"}]})"));
    rig.h.server.on("GET", "/api/v1/roles/assignable", c.assignable);
    rig.show(*Gtk::make_managed<app::AccessRequestsTab>(rig.container(), "o1"));
    ASSERT_TRUE(rig.press("access-request-r1"));
    ASSERT_TRUE(rig.press("access-yes"));
    if (c.offered) {
      ASSERT_TRUE(rig.waitShown("access-role-planner"));
      EXPECT_FALSE(rig.find("access-approve-jobs")->is_sensitive());  // nothing chosen yet
    } else {
      ASSERT_TRUE(rig.waitFor([&] {
        return rig.textsOf("ops-sheet").find("The role list is not available to your role.") != std::string::npos;
      }));
      EXPECT_EQ(rig.find("access-approve-jobs"), nullptr);
    }
  }
}

TEST(AccessRequestsStatus, ChipsSwitchListsAndKeepTheChosenOne) {
  AdminScreenRig rig;
  // Any status other than approved or rejected, a missing one included, gets the pending list,
  // whose single row carries the unknown status "odd".
  rig.h.server.on("GET", "/api/v1/admin/access-requests", [](const RecordedRequest& r) {
    const auto status = r.queryValue("status").value_or("");
    if (status == "approved")
      return LoopbackReply::json(200, R"({"requests":[{"id":"a1","email":"a@x.dz","status":"approved"}]})");
    if (status == "rejected") return LoopbackReply::json(200, R"({"requests":[]})");
    return LoopbackReply::json(200, R"({"requests":[{"id":"p1","email":"p@x.dz","status":"odd"}]})");
  });
  auto& tab = rig.show(*Gtk::make_managed<app::AccessRequestsTab>(rig.container(), "o1"));
  ASSERT_TRUE(rig.waitShown("access-request-p1"));
  // With no displayName the email stands in for the name, so it appears twice.
  EXPECT_EQ(rig.textsOf("access-request-p1"), "p@x.dz|p@x.dz|Pending");  // an unknown status reads as pending
  EXPECT_TRUE(rig.find("access-request-p1")->is_sensitive());
  ASSERT_TRUE(rig.press("access-status-approved"));
  ASSERT_TRUE(rig.waitShown("access-request-a1"));
  // A request that is already decided stays listed but cannot be opened.
  EXPECT_FALSE(rig.find("access-request-a1")->is_sensitive());
  EXPECT_EQ(tab.selected(), "approved");
  ASSERT_TRUE(rig.press("access-status-approved"));  // pressing the chosen chip keeps it
  // A plain toggle button would switch off on a second press; the chosen chip has to stay active
  // so that one list is always selected.
  EXPECT_TRUE(rig.findAs<Gtk::ToggleButton>("access-status-approved")->get_active());
  ASSERT_TRUE(rig.press("access-status-rejected"));
  EXPECT_TRUE(rig.waitShown("live-empty"));
  ASSERT_TRUE(rig.press("access-status-pending"));
  EXPECT_TRUE(rig.waitShown("access-request-p1"));
  EXPECT_EQ(rig.requests("GET", "/api/v1/admin/access-requests").size(), 3u);  // the pending page came from the cache
}

TEST(UsersScreenRequests, TheTabCountsPendingRequestsAndIsShownOnce) {
  AdminScreenRig rig;
  // Captured by reference, so a later assignment changes the count in the next answer.
  std::string pending = "3";
  rig.h.server.on("GET", "/api/v1/admin/access-requests", [&](const RecordedRequest&) {
    return LoopbackReply::json(200, R"({"requests":[],"pendingCount":)" + pending + "}");
  });
  rig.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  auto& screen = rig.show(*Gtk::make_managed<app::UsersScreen>(rig.container(), nullptr));
  ASSERT_TRUE(rig.waitFor([&] { return rig.textsOf("users-tab-requests") == "Requests (3)"; }));
  // Nobody pressed a tab: with requests pending, the screen moves to the requests tab, index 2, by
  // itself.
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->selected() == 2; }));
  // Moving away first lets the end of the test show that a count rising from 3 to 4 updates the
  // label without pulling the user back.
  screen.tabs()->setSelected(0);
  pending = "4";
  rig.container().invalidate(app::adminAccessRequestsProvider("pending"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.textsOf("users-tab-requests") == "Requests (4)"; }));
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(screen.tabs()->selected(), 0);
}

TEST(UsersScreenRequests, AnotherOrganisationWithoutTheReviewRightShrinksTheTabs) {
  AdminScreenRig rig;
  // A copy of the membership with its own organisation id and only the reading right, which leaves
  // two tabs instead of three.
  auto other = admintest::member({"users.read"});
  other.orgId = other.organization.id = "o2";
  rig.h.extraOverrides.clear();  // two memberships in place of the rig's one
  rig.h.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
  rig.h.extraOverrides.push_back(app::orgsProvider.overrideWithValue(
      fw::AsyncValue<std::vector<app::OrgMembership>>::data({admintest::member({"users.manage"}), other})));
  rig.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  // The start-up choice is settled with nothing saved: the first membership's organisation.
  rig.container().read(app::startupOrgSettledProvider.notifier())->set(true);
  auto& screen = rig.show(*Gtk::make_managed<app::UsersScreen>(rig.container(), nullptr));
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->count() == 3; }));
  ASSERT_TRUE(rig.press("users-tab-requests"));
  rig.container().read(app::selectedOrgProvider.notifier())->set(std::string("o2"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->count() == 2; }));
  // The requests tab at index 2 was selected and no longer exists, so the selection falls back to
  // the last remaining tab, index 1.
  EXPECT_EQ(screen.tabs()->selected(), 1);
  // The switch must also fetch the users again for the new organisation, not just redraw the tabs.
  EXPECT_TRUE(rig.waitFor([&] {
    for (const auto& r : rig.requests("GET", "/api/v1/users"))
      if (r.queryValue("orgId") == "o2") return true;
    return false;
  }));
}

TEST(UsersScreenRequests, AReaderSeesTwoTabsAndNoInviteButton) {
  AdminScreenRig rig(admintest::member({"users.read"}));
  rig.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  auto& screen = rig.show(*Gtk::make_managed<app::UsersScreen>(rig.container(), nullptr));
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() != nullptr; }));
  EXPECT_EQ(screen.tabs()->count(), 2);
  screen.tabs()->setSelected(1);
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(rig.shows("users-invite"));
  // Without the review right the list is not even asked for, so no request is spent on a count
  // that has no tab.
  EXPECT_TRUE(rig.requests("GET", "/api/v1/admin/access-requests").empty());
}

}  // namespace
