/*
 * Exercises the driver link sheet in a window whose backend is a loopback server: which drivers it
 * offers, which it suggests for an account, and how picking or creating one ends in an invite
 * request. The fixture supplies three drivers and one user, and a test changes the user or the
 * invite reply before the step that uses it. Widgets are found by name, and results are read from
 * the widgets, the recorded requests and the message shown.
 */
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/searchentry.h>
#include "admin_fixtures.h"

#include "features/admin/driver_link_sheet.h"
#include "admin_screen_rig.h"

namespace {

using admintest::AdminScreenRig;
using admintest::LoopbackReply;
using admintest::RecordedRequest;

using admintest::driver;

class DriverLinkTest : public ::testing::Test {
 protected:
  DriverLinkTest() {
    // d2 and d3 share a phone number that matches the user's, but d3 is already linked to another
    // account, so it must be left out despite the match.
    rig_.drivers = {driver("d1", "Ali Brahimi", "0661 00 00 00"), driver("d2", "Zed Kaci", "0555123456"),
                    driver("d3", "Linked One", "0555123456", "u-other")};
    // The reply is read when a request arrives, so a test can switch from a refusal to a success
    // between two presses.
    rig_.h.server.on("POST", "/api/v1/drivers/d1/invite", [this](const RecordedRequest&) { return inviteReply_; });
    // The id returned here, d9, is the one the following invite must address.
    rig_.h.server.on("POST", "/api/v1/drivers", LoopbackReply::json(201, R"({"driver":{"id":"d9","name":"Sam"}})"));
    rig_.h.server.on("POST", "/api/v1/drivers/d9/invite", LoopbackReply::json(200, R"({"accountCreated":false})"));
    user_.id = "u1";
    user_.email = "sam@x.dz";
    user_.firstName = "Sam";
    // Written differently from d2's "0555123456"; the two agree in the digits 555123456 once the
    // country code and the leading zero are set aside.
    user_.phone = "+213 555 12 34 56";
  }
  // Looks the ids up in a fixed order, so the result tells which rows exist, not how they are
  // arranged; visualOrder() tells that.
  std::string rowsInOrder() {
    std::string ids;
    for (const char* id : {"d1", "d2", "d3"}) {
      if (rig_.find(std::string("driver-option-") + id)) ids += id;
    }
    return ids;
  }
  // Reads the children of the box that holds d1's row, so it gives an empty list when d1 is not
  // shown.
  std::vector<std::string> visualOrder() {
    std::vector<std::string> ids;
    auto* first = rig_.find("driver-option-d1");
    if (!first) return ids;
    if (auto* column = dynamic_cast<Gtk::Container*>(first->get_parent()))
      for (auto* child : column->get_children()) ids.push_back(child->get_name());
    return ids;
  }

  // The answers outlive the rig: its server may still answer while it is torn down.
  app::AdminUser user_;
  LoopbackReply inviteReply_ = LoopbackReply::json(200, R"({"accountCreated":true,"setupEmailQueued":true})");
  // Declared last and so destroyed first, while the user and the reply still exist.
  AdminScreenRig rig_;
};

TEST_F(DriverLinkTest, UnlinkedDriversLikelyMatchFirstAndSearchNarrows) {
  rig_.show(*Gtk::make_managed<app::DriverLinkSheet>(rig_.container(), "o1", user_));
  ASSERT_TRUE(rig_.waitShown("driver-option-d1"));
  EXPECT_EQ(visualOrder(), (std::vector<std::string>{"driver-option-d2", "driver-option-d1"}));  // by phone digits
  EXPECT_TRUE(rig_.shows("driver-suggested-d2"));
  EXPECT_EQ(rig_.find("driver-suggested-d1"), nullptr);
  EXPECT_EQ(rig_.find("driver-option-d3"), nullptr);
  auto* search = rig_.findAs<Gtk::SearchEntry>("driver-link-search");
  // Matches "Ali Brahimi", so surrounding spaces and letter case are ignored. The next search
  // shows that part of a phone number matches as well.
  search->set_text("  BRAHIMI ");
  ASSERT_TRUE(rig_.waitFor([&] { return rowsInOrder() == "d1"; }));
  search->set_text("0661 00");
  ASSERT_TRUE(rig_.waitFor([&] { return rowsInOrder() == "d1"; }));
  search->set_text("nobody");
  EXPECT_TRUE(rig_.waitShown("driver-link-none"));
}

TEST_F(DriverLinkTest, WithoutPhoneTheNameSuggests) {
  // Without a phone the name decides: "  ali " and "BRAHIMI" must match "Ali Brahimi" despite
  // spaces and case.
  user_.phone.reset();
  user_.firstName = "  ali ";
  user_.lastName = "BRAHIMI";
  rig_.show(*Gtk::make_managed<app::DriverLinkSheet>(rig_.container(), "o1", user_));
  ASSERT_TRUE(rig_.waitShown("driver-suggested-d1"));
  EXPECT_EQ(rig_.find("driver-suggested-d2"), nullptr);
}

TEST_F(DriverLinkTest, LinkingAsksThenInvitesWithTheAccountsEmail) {
  rig_.show(*Gtk::make_managed<app::DriverLinkSheet>(rig_.container(), "o1", user_));
  ASSERT_TRUE(rig_.press("driver-option-d1"));
  ASSERT_TRUE(rig_.waitShown("driver-link-confirm"));
  EXPECT_EQ(rig_.textsOf("admin-confirm-message"), "Link sam@x.dz to driver Ali Brahimi?");
  ASSERT_TRUE(rig_.press("cancel"));
  // The condition is never true, so this pumps events for the full 100 ms and gives an unwanted
  // request time to show up.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/drivers/d1/invite").empty());

  inviteReply_ = LoopbackReply::json(403, R"({"message":"no"})");
  ASSERT_TRUE(rig_.press("driver-option-d1"));
  ASSERT_TRUE(rig_.press("driver-link-confirm"));
  EXPECT_TRUE(rig_.waitMessage("Not in your role"));
  // After a refusal the row must become usable again, or the retry below could not be pressed.
  EXPECT_TRUE(rig_.waitFor([&] { return rig_.find("driver-option-d1")->is_sensitive(); }));

  inviteReply_ = LoopbackReply::json(200, R"({"accountCreated":true})");
  ASSERT_TRUE(rig_.press("driver-option-d1"));
  ASSERT_TRUE(rig_.press("driver-link-confirm"));
  ASSERT_TRUE(rig_.waitMessage("Account linked to the driver"));
  const auto sent = rig_.requests("POST", "/api/v1/drivers/d1/invite");
  // The refused attempt and the successful one; the cancelled dialog sent nothing.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, R"({"email":"sam@x.dz"})");
}

TEST_F(DriverLinkTest, ANewDriverIsCreatedForTheAccountAndLinked) {
  rig_.show(*Gtk::make_managed<app::DriverLinkSheet>(rig_.container(), "o1", user_));
  ASSERT_TRUE(rig_.press("driver-new"));
  auto* name = rig_.findAs<Gtk::Entry>("driver-new-name-entry");
  // The entry may not exist right after the press, so the pointer is fetched again until it does.
  ASSERT_TRUE(rig_.waitFor([&] { return (name = rig_.findAs<Gtk::Entry>("driver-new-name-entry")) != nullptr; }));
  EXPECT_EQ(name->get_text(), "Sam");
  // A name of spaces counts as empty, so confirming it must create no driver.
  name->set_text("   ");
  ASSERT_TRUE(rig_.press("driver-new-confirm"));
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(rig_.requests("POST", "/api/v1/drivers").empty());

  ASSERT_TRUE(rig_.press("driver-new"));
  // Looked up anew because the dialog has been opened a second time.
  ASSERT_TRUE(rig_.waitFor([&] { return (name = rig_.findAs<Gtk::Entry>("driver-new-name-entry")) != nullptr; }));
  name->set_text("  Sam Idir ");
  ASSERT_TRUE(rig_.press("driver-new-confirm"));
  ASSERT_TRUE(rig_.waitMessage("Account linked to the driver"));
  ASSERT_EQ(rig_.requests("POST", "/api/v1/drivers").size(), 1u);
  // The typed name is trimmed, while the account's phone is passed on with its spacing unchanged.
  EXPECT_EQ(rig_.requests("POST", "/api/v1/drivers")[0].body,
            R"({"orgId":"o1","name":"Sam Idir","phone":"+213 555 12 34 56"})");
  EXPECT_EQ(rig_.requests("POST", "/api/v1/drivers/d9/invite")[0].body, R"({"email":"sam@x.dz"})");
}

}  // namespace
