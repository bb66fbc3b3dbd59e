/*
 * Drives the invitations tab and the invite sheet on a rig with a loopback server, and judges them
 * by the texts and messages shown and by the requests the server recorded. The fixture scripts the
 * routes in its constructor, but the list and the reply to a new invitation are read from its
 * fields as requests come in, so a test sets the next answer by assigning a field. Derived
 * fixtures change the caller's permissions through the constructor argument. Much of the work is
 * asynchronous, so the tests wait for a row, message or request before they check what should be
 * absent.
 */
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <ui/dropdown.h>

#include <memory>

#include "features/admin/invitations_tab.h"
#include "features/admin/invite_sheet.h"
#include "admin_screen_rig.h"

namespace {

using admintest::AdminScreenRig;
using admintest::LoopbackReply;
using admintest::RecordedRequest;

TEST(InviteEmail, ThePatternOfAnAddress) {
  struct Case {
    const char* email;
    bool valid;
  };
  const std::vector<Case> cases = {{"ana@x.dz", true},  {"ana@xdz", false}, {"an a@x.dz", false}, {"ana@@x.dz", false},
                                   {"a@b@x.dz", false}, {"ana@x.", false},  {"@x.dz", false},     {"a.b@c.d.e", true}};
  for (const auto& c : cases) EXPECT_EQ(app::InviteSheet::validEmail(c.email), c.valid) << c.email;
}

class InvitationsTest : public ::testing::Test {
 protected:
  explicit InvitationsTest(app::OrgMembership caller = admintest::member({"users.manage"})) : rig_(caller) {
    // Reads list_ when the request arrives, not when the route is set, so a test can change it
    // after the tab has loaded.
    rig_.h.server.on("GET", "/api/v1/invitations",
                     [this](const RecordedRequest&) { return LoopbackReply::json(200, list_); });
    // The full role list is refused, so the name "Road driver" can reach the tab only through the
    // assignable roles below.
    rig_.h.server.on("GET", "/api/v1/roles", LoopbackReply::json(403, "{}"));
    rig_.h.server.on("GET", "/api/v1/roles/assignable",
                     LoopbackReply::json(200, R"({"roles":[{"id":"1","code":"driver","nameEn":"Road driver"}]})"));
    rig_.h.server.on("POST", "/api/v1/invitations/i1/revoke", LoopbackReply::json(200, "{}"));
    rig_.h.server.on("POST", "/api/v1/invitations", [this](const RecordedRequest&) { return inviteReply_; });
    rig_.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  }

  // The answers outlive the rig: its server may still answer while it is torn down.
  std::string list_ =
      R"({"invitations":[{"id":"i1","email":"ana@x.dz","roleCode":"driver","expiresAt":"2026-04-01T08:30:00Z"},
    {"id":"i2","email":"bo@x.dz","roleCode":"hse_officer","status":"accepted"}]})";
  LoopbackReply inviteReply_ = LoopbackReply::json(201, R"({"invitation":{"id":"i3"}})");
  // Declared last and therefore destroyed first, while the strings and replies its handlers read
  // through `this` still exist.
  AdminScreenRig rig_;
};

TEST_F(InvitationsTest, ListsWithRoleNamesAndRevokesPendingOnes) {
  rig_.show(*Gtk::make_managed<app::InvitationsTab>(rig_.container(), "o1"));
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.textsOf("invitation-i1").find("Road driver") != std::string::npos; }));
  // 08:30 UTC is expected as 09:30, one hour ahead. U+2066 and U+2069 isolate the time as
  // left-to-right text, so a right-to-left sentence around it cannot reorder it.
  EXPECT_NE(rig_.textsOf("invitation-i1").find("Expires \u20662026-04-01 09:30\u2069"), std::string::npos);
  EXPECT_NE(rig_.textsOf("invitation-i2").find("HSE Officer"), std::string::npos);  // the built-in table
  // i2 is already accepted, so it has no button; i1 carries no status and counts as pending.
  EXPECT_EQ(rig_.find("invitation-revoke-i2"), nullptr);
  // Emptied before the press: the empty state at the end can then come only from a list fetched
  // again after the revocation.
  list_ = R"({"invitations":[]})";
  ASSERT_TRUE(rig_.press("invitation-revoke-i1"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/invitations/i1/revoke"));
  EXPECT_TRUE(rig_.waitMessage("Invitation revoked."));
  EXPECT_TRUE(rig_.waitShown("live-empty"));
}

class ReaderInvitations : public InvitationsTest {
 protected:
  ReaderInvitations() : InvitationsTest(admintest::member({"users.read"})) {}
};

TEST_F(ReaderInvitations, SeeNoRevokeButton) {
  rig_.show(*Gtk::make_managed<app::InvitationsTab>(rig_.container(), "o1"));
  // The row must be there first, or the missing button would prove nothing about a list still
  // loading.
  ASSERT_TRUE(rig_.waitShown("invitation-i1"));
  EXPECT_EQ(rig_.find("invitation-revoke-i1"), nullptr);
}

TEST_F(InvitationsTest, InviteSendsATrimmedAddressWithTheChosenRole) {
  rig_.show(*Gtk::make_managed<app::InviteSheet>(rig_.container(), "o1"));
  ASSERT_TRUE(rig_.waitShown("invite-role"));
  auto* email = rig_.findAs<Gtk::Entry>("invite-email-entry");
  ASSERT_NE(email, nullptr);
  email->set_text("  ana@x.dz ");
  ASSERT_TRUE(rig_.press("invite-send"));
  EXPECT_TRUE(rig_.waitMessage("Enter a valid email and pick a role."));  // no role yet
  rig_.findAs<fw::ui::Dropdown>("invite-role")->setSelected("driver");
  email->set_text("ana@x");
  // The next refusal has the same wording, so the old message has to go or the wait below would be
  // met by it.
  rig_.host.snackBars().dismiss();
  ASSERT_TRUE(rig_.press("invite-send"));
  EXPECT_TRUE(rig_.waitMessage("Enter a valid email and pick a role."));
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/invitations").empty());

  // The 300 ms delay leaves time to see the disabled button and the progress mark before the
  // failure arrives.
  inviteReply_ = LoopbackReply::json(500, R"({"message":"Mail server down"})").after(std::chrono::milliseconds(300));
  email->set_text("  ana@x.dz ");
  ASSERT_TRUE(rig_.press("invite-send"));
  EXPECT_FALSE(rig_.find("invite-send")->is_sensitive());  // until the answer
  EXPECT_TRUE(rig_.shows("invite-send-progress"));
  EXPECT_TRUE(rig_.waitMessage("Mail server down"));
  EXPECT_TRUE(rig_.waitFor([&] { return rig_.find("invite-send")->is_sensitive(); }));

  inviteReply_ = LoopbackReply::json(201, R"({"invitation":{"id":"i3"}})");
  // Address and role are still in the sheet after the failure, so the second attempt needs no new
  // input.
  ASSERT_TRUE(rig_.press("invite-send"));
  EXPECT_TRUE(rig_.waitMessage("Invitation created."));
  const auto sent = rig_.requests("POST", "/api/v1/invitations");
  // The failed attempt and the repeated one; the two presses refused by the sheet itself sent
  // nothing.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, R"({"orgId":"o1","email":"ana@x.dz","roleCode":"driver"})");
}

// A sheet closed while its invitation is out takes the request with it: the server sees
// it dropped, and neither the answer's message nor a failure is shown afterwards.
TEST_F(InvitationsTest, AnInvitationOutWhenTheSheetGoesIsDroppedAndNothingIsShown) {
  inviteReply_ = LoopbackReply::json(201, R"({"invitation":{"id":"i3"}})").after(std::chrono::seconds(30));
  // Owned by the test instead of being Gtk-managed, so that reset() below decides the moment it is
  // destroyed.
  auto sheet = std::make_unique<app::InviteSheet>(rig_.container(), "o1");
  rig_.show(*sheet);
  ASSERT_TRUE(rig_.waitShown("invite-role"));
  rig_.findAs<fw::ui::Dropdown>("invite-role")->setSelected("driver");
  rig_.findAs<Gtk::Entry>("invite-email-entry")->set_text("ana@x.dz");
  ASSERT_TRUE(rig_.press("invite-send"));
  // The server must be holding the request before the sheet goes, otherwise there would be nothing
  // to drop.
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.h.server.waitingCount() == 1; }));
  ASSERT_EQ(rig_.requests("POST", "/api/v1/invitations").size(), 1u);

  sheet.reset();
  EXPECT_TRUE(rig_.waitFor([&] { return rig_.h.server.waitingCount() == 0; }))
      << "the request is aborted, not left to be answered";
  // Runs what is still queued in the main loop, so a late message would have appeared before the
  // check.
  ui_test::pumpPending();
  EXPECT_EQ(rig_.message(), "");
}

}  // namespace
