/*
 * Walks one users screen through three tasks in a row against a scripted organisation: inviting,
 * approving an access request and suspending a member. The steps share one rig and depend on their
 * order, since each starts from the tab and the open sheets the previous one left. Each task ends
 * by comparing the body of the request it sent.
 */
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <ui/dropdown.h>

#include <nlohmann/json.hpp>

#include "features/admin/users_screen.h"
#include "admin_org_backend.h"

namespace {

using admintest::AdminScreenRig;

// An administrator's afternoon on the users screen: invite a person, approve an access
// request with two roles, suspend a user.
TEST(UsersScreenFlow, InviteApproveAndSuspend) {
  AdminScreenRig rig(admintest::administrator());
  admintest::scriptOrganisation(rig.h.server);
  auto& screen = rig.show(*Gtk::make_managed<app::UsersScreen>(rig.container(), nullptr));
  // tabs() may still be null while the screen loads, hence the test before it is used.
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->selected() == 2; }));  // requests first
  EXPECT_FALSE(rig.shows("users-invite"));

  ASSERT_TRUE(rig.press("users-tab-invites"));
  ASSERT_TRUE(rig.press("users-invite"));
  ASSERT_TRUE(rig.waitShown("invite-role"));
  rig.findAs<Gtk::Entry>("invite-email-entry")->set_text("lina@x.dz");
  rig.findAs<fw::ui::Dropdown>("invite-role")->setSelected("planner");
  ASSERT_TRUE(rig.press("invite-send"));
  ASSERT_TRUE(rig.waitMessage("Invitation created."));
  EXPECT_EQ(rig.requests("POST", "/api/v1/invitations")[0].body,
            R"({"orgId":"o1","email":"lina@x.dz","roleCode":"planner"})");

  ASSERT_TRUE(rig.press("users-tab-requests"));
  EXPECT_FALSE(rig.shows("users-invite"));
  ASSERT_TRUE(rig.press("access-request-r1"));
  ASSERT_TRUE(rig.press("access-yes"));
  ASSERT_TRUE(rig.press("access-role-planner"));
  ASSERT_TRUE(rig.press("access-role-driver"));
  // The count in the label shows that both role presses have been taken in before the approval
  // continues.
  ASSERT_TRUE(rig.waitFor([&] { return rig.textsOf("access-approve-jobs").find("(2)") != std::string::npos; }));
  ASSERT_TRUE(rig.press("access-approve-jobs"));
  ASSERT_TRUE(rig.press("access-approve"));
  ASSERT_TRUE(rig.waitMessage("Account created"));
  // Compared as parsed JSON, so the order of the keys does not matter; the order of the role ids
  // still does.
  EXPECT_EQ(nlohmann::json::parse(rig.requests("POST", "/api/v1/admin/access-requests/r1/approve")[0].body),
            nlohmann::json::parse(R"({"orgId":"o1","roleIds":["1","2"]})"));
  ASSERT_TRUE(rig.waitShown("driver-link-search"));  // a driver was approved: link the account
  // The link sheet opened by itself and must be closed before the test goes on with the tabs
  // beneath it.
  rig.host.topModal()->close();

  ASSERT_TRUE(rig.press("users-tab-users"));
  ASSERT_TRUE(rig.press("user-u2"));
  ASSERT_TRUE(rig.press("member-status-suspended"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitMessage("Account status updated."));
  EXPECT_EQ(rig.requests("PATCH", "/api/v1/companies/o1/members/u2")[0].body, R"({"status":"suspended"})");
}

}  // namespace
