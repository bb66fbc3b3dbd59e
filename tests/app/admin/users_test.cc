/*
 * Covers the users tab with its paging and search, the initial on a user card, and the sheet of
 * one user for callers with different rights and languages. The paging fixture answers from
 * generated pages, while the sheet fixture serves one user from a string that tests and derived
 * fixtures replace before openUser() loads the list. The changes to status and roles share one
 * reply field, so a single assignment makes them all fail. Results are read from the widgets and
 * from the requests recorded by the server.
 */
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/searchentry.h>
#include <pangomm/layout.h>
#include <ui/action_button.h>

#include <nlohmann/json.hpp>

#include "features/admin/user_card.h"
#include "features/admin/users_tab.h"
#include "admin_screen_rig.h"

namespace {

using admintest::AdminScreenRig;
using admintest::LoopbackReply;
using admintest::RecordedRequest;

// Builds `count` users numbered upwards from `from`: usersJson(26, 3) gives u26, u27 and u28. They
// have no names, so the cards must fall back to the address.
std::string usersJson(int from, int count) {
  nlohmann::json users = nlohmann::json::array();
  for (int i = from; i < from + count; ++i) {
    // A brace list made of pairs that start with a string becomes a JSON object; the extra braces
    // around the membership make it an array with one object in it.
    users.push_back({{"id", "u" + std::to_string(i)},
                     {"email", "user" + std::to_string(i) + "@x.dz"},
                     {"memberships", {{{"orgId", "o1"}, {"roles", {"driver"}}}}}});
  }
  return nlohmann::json{{"users", users}}.dump();
}

class UsersTabTest : public ::testing::Test {
 protected:
  UsersTabTest() {
    rig_.h.server.on("GET", "/api/v1/users", [](const RecordedRequest& r) {
      // A request without a page counts as the first page.
      const int page = std::stoi(r.queryValue("page").value_or("1"));
      // A full page of 25 followed by a short one of 3, which gives 28 users and tells the tab
      // that the list has ended.
      return LoopbackReply::json(200, page == 1 ? usersJson(1, 25) : usersJson(26, 3));
    });
    rig_.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  }
  // Counts cards by looking up the names u1 to u40, beyond the 28 users served, so it needs no
  // access to the tab's own state.
  int cards() {
    int shown = 0;
    for (int i = 1; i <= 40; ++i) shown += rig_.find("user-u" + std::to_string(i)) ? 1 : 0;
    return shown;
  }
  std::vector<RecordedRequest> userRequests() { return rig_.requests("GET", "/api/v1/users"); }

  AdminScreenRig rig_;
};

TEST_F(UsersTabTest, PagesOf25WithLoadMore) {
  rig_.show(*Gtk::make_managed<app::UsersTab>(rig_.container(), "o1"));
  ASSERT_TRUE(rig_.waitFor([&] { return cards() == 25; }));
  EXPECT_EQ(userRequests()[0].rawQuery, "orgId=o1&page=1&pageSize=25");
  // Without a name the address fills the title line too and gives the initial U. A membership
  // without a status reads as Active.
  EXPECT_EQ(rig_.textsOf("user-u1"), "U|user1@x.dz|user1@x.dz|Driver|Active");
  ASSERT_TRUE(rig_.press("load-more"));
  ASSERT_TRUE(rig_.waitFor([&] { return cards() == 28; }));
  EXPECT_EQ(userRequests().back().rawQuery, "orgId=o1&page=2&pageSize=25");
  EXPECT_EQ(rig_.find("load-more-row"), nullptr);  // the last page held fewer than 25
}

// A card of three lines is taller than its avatar: the avatar keeps its round 40 by 40.
TEST_F(UsersTabTest, TheAvatarStaysRoundBesideThreeLines) {
  rig_.show(*Gtk::make_managed<app::UsersTab>(rig_.container(), "o1"));
  // Sizes mean nothing before the first layout. The card must also be taller than 40, or the
  // avatar would have no spare height to be stretched into.
  ASSERT_TRUE(rig_.waitFor([&] {
    auto* card = rig_.find("user-u1");
    return card && card->get_allocated_height() > 40 && rig_.find("user-u1-avatar")->get_allocated_width() > 0;
  }));
  auto* avatar = rig_.find("user-u1-avatar");
  EXPECT_EQ(avatar->get_allocated_width(), 40);
  EXPECT_EQ(avatar->get_allocated_height(), 40);
}

TEST_F(UsersTabTest, SearchAndStatusFilterStartAgainAtPageOne) {
  rig_.show(*Gtk::make_managed<app::UsersTab>(rig_.container(), "o1"));
  ASSERT_TRUE(rig_.waitFor([&] { return cards() == 25; }));
  // Loads the second page first, so that the search below has a page number to reset.
  ASSERT_TRUE(rig_.press("load-more"));
  ASSERT_TRUE(rig_.waitFor([&] { return cards() == 28; }));
  auto* search = rig_.findAs<Gtk::SearchEntry>("users-search");
  search->set_text("  ab ");
  // Runs the main loop for 50 ms, long enough for a search started by typing to show up as a third
  // request.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(userRequests().size(), 2u);  // typing alone does not search
  // Activating the entry is what the Enter key does, and this is what starts the search.
  search->activate();
  ASSERT_TRUE(rig_.waitFor([&] { return userRequests().size() == 3; }));
  // The spaces around "ab" are trimmed, and the page is 1 again although page 2 was already
  // loaded.
  EXPECT_EQ(userRequests().back().rawQuery, "orgId=o1&search=ab&page=1&pageSize=25");
  ASSERT_TRUE(rig_.press("users-filter-suspended"));
  ASSERT_TRUE(rig_.waitFor([&] { return userRequests().size() == 4; }));
  // The filter is added to the running search instead of replacing it.
  EXPECT_EQ(userRequests().back().rawQuery, "orgId=o1&search=ab&status=suspended&page=1&pageSize=25");
  // A toggle button normally goes off when pressed again; here one filter has to stay chosen.
  ASSERT_TRUE(rig_.press("users-filter-suspended"));  // pressing the chosen one keeps it
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(rig_.findAs<Gtk::ToggleButton>("users-filter-suspended")->get_active());
  EXPECT_FALSE(rig_.findAs<Gtk::ToggleButton>("users-filter-all")->get_active());
  // An empty search leaves the parameter out of the query altogether, while the status filter
  // stays.
  search->set_text("");
  search->activate();
  ASSERT_TRUE(rig_.waitFor([&] { return userRequests().size() == 5; }));
  EXPECT_EQ(userRequests().back().rawQuery, "orgId=o1&status=suspended&page=1&pageSize=25");
}

TEST(UserCardInitial, WholeCharactersUpperCased) {
  struct Case {
    std::string name, initial;
  };
  // "e\xCC\x81" is an e followed by a combining acute accent: two code points that make one
  // character, so both must be kept. The Arabic letter has no upper case and stays as it is, and
  // an empty name gives a question mark.
  const std::vector<Case> cases = {
      {"amel", "A"}, {"", "?"}, {"éric", "É"}, {"e\xCC\x81tienne", "E\xCC\x81"}, {"سارة", "س"}};
  for (const auto& c : cases) EXPECT_EQ(app::UserCard::initialOf(c.name), c.initial) << c.name;
}

// The roles this caller may hand out. A role held by a user but not listed here, such as "boss",
// is locked in the sheet.
constexpr const char* kAssignable =
    R"({"roles":[{"id":"1","code":"driver","nameEn":"Driver"},{"id":"2","code":"planner","nameEn":"Planner"}]})";

class UserSheetTest : public ::testing::Test {
 protected:
  // The caller and the language reach the rig in the initialiser, before any screen is built, so
  // derived fixtures choose them through these arguments.
  explicit UserSheetTest(app::OrgMembership caller = admintest::member({"users.manage", "users.read"}),
                         const std::string& language = "en")
      : rig_(caller, language) {
    // Copies users_ at each request, so a body assigned after this constructor, even by a derived
    // one, is still the one served.
    rig_.h.server.on("GET", "/api/v1/users",
                     [this](const RecordedRequest&) { return LoopbackReply::json(200, users_); });
    rig_.h.server.on("GET", "/api/v1/roles/assignable", LoopbackReply::json(200, kAssignable));
    // This route and the two below return changeReply_ as it stands when asked, which lets a test
    // refuse a change whichever way it is sent.
    rig_.h.server.on("PATCH", "/api/v1/companies/o1/members/u2",
                     [this](const RecordedRequest&) { return changeReply_; });
    rig_.h.server.on("POST", "/api/v1/users/u2/roles", [this](const RecordedRequest&) { return changeReply_; });
    rig_.h.server.on("POST", "/api/v1/users/u2/status", [this](const RecordedRequest&) { return changeReply_; });
    rig_.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  }
  // Opens the tab, presses the one user and waits for the sheet. It returns nothing because the
  // ASSERT macros leave with a plain return.
  void openUser() {
    rig_.show(*Gtk::make_managed<app::UsersTab>(rig_.container(), "o1"));
    ASSERT_TRUE(rig_.press("user-u2"));
    ASSERT_TRUE(rig_.waitShown("user-sheet"));
  }

  // The answers outlive the rig: its server may still answer while it is torn down.
  std::string users_ = R"({"users":[{"id":"u2","email":"sam@x.dz","firstName":"Sam","phone":"0555",
    "memberships":[{"orgId":"o1","roles":["driver"]}]}]})";
  LoopbackReply changeReply_ = LoopbackReply::json(200, "{}");
  AdminScreenRig rig_;
};

TEST_F(UserSheetTest, SuspendingAsksFirstAndReloadsTheList) {
  openUser();
  ASSERT_TRUE(rig_.press("member-status-suspended"));
  ASSERT_TRUE(rig_.press("cancel"));
  // Leaves 100 ms for a request to go out despite the cancel.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(rig_.requests("PATCH", "/api/v1/companies/o1/members/u2").empty());

  // Counted just before the change, so that a reload shows as a larger number however many loads
  // opening the sheet took.
  const auto listed = rig_.requests("GET", "/api/v1/users").size();
  ASSERT_TRUE(rig_.press("member-status-suspended"));
  EXPECT_NE(rig_.textsOf("admin-confirm-message").find("Suspend this person in this company?"), std::string::npos);
  ASSERT_TRUE(rig_.press("confirm"));
  ASSERT_TRUE(rig_.waitForRequest("PATCH", "/api/v1/companies/o1/members/u2"));
  EXPECT_EQ(rig_.requests("PATCH", "/api/v1/companies/o1/members/u2")[0].body, R"({"status":"suspended"})");
  EXPECT_TRUE(rig_.waitMessage("Account status updated."));
  EXPECT_GT(rig_.requests("GET", "/api/v1/users").size(), listed);
  EXPECT_TRUE(rig_.waitFor([&] { return !rig_.shows("user-sheet"); }));
}

TEST_F(UserSheetTest, ARefusalKeepsTheSheetOpen) {
  changeReply_ = LoopbackReply::json(403, R"({"message":"no"})");
  openUser();
  ASSERT_TRUE(rig_.press("member-status-suspended"));
  ASSERT_TRUE(rig_.press("confirm"));
  // The server's own "no" is not shown; a 403 is put into words about the caller's role.
  EXPECT_TRUE(rig_.waitMessage("This is not part of your role."));
  EXPECT_TRUE(rig_.shows("user-sheet"));
  // The buttons are usable again after the refusal, so the caller can try once more.
  EXPECT_TRUE(rig_.waitFor([&] { return rig_.find("member-status-suspended")->is_sensitive(); }));
}

TEST_F(UserSheetTest, RolesEditedWithinTheCallersGrants) {
  // "boss" is missing from the assignable roles, so this caller may not grant it or take it away.
  users_ = R"({"users":[{"id":"u2","email":"sam@x.dz","memberships":[{"orgId":"o1","roles":["driver","boss"]}]}]})";
  openUser();
  ASSERT_TRUE(rig_.waitShown("held-locked-boss"));
  EXPECT_NE(rig_.textsOf("user-lock-note").find("This account holds a role with permissions you do not have"),
            std::string::npos);
  // The locked role also removes the membership action, not just the role's own button.
  EXPECT_EQ(rig_.find("member-status-suspended"), nullptr);
  EXPECT_FALSE(rig_.find("held-locked-boss")->is_sensitive());
  ASSERT_TRUE(rig_.press("user-role-planner"));
  // The role must be seen as chosen before saving, or the request could go out without it.
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.findAs<Gtk::ToggleButton>("user-role-planner")->get_active(); }));
  ASSERT_TRUE(rig_.press("user-save-roles"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/users/u2/roles"));
  // The whole set is sent, the locked "boss" included, so saving does not strip a role the caller
  // cannot touch. The codes come sorted, although the user held driver before boss.
  EXPECT_EQ(rig_.requests("POST", "/api/v1/users/u2/roles")[0].body,
            R"({"orgId":"o1","roleCodes":["boss","driver","planner"]})");
  EXPECT_TRUE(rig_.waitMessage("Roles updated."));
}

TEST_F(UserSheetTest, SaveNeedsOneToTenRoles) {
  openUser();
  ASSERT_TRUE(rig_.waitShown("user-role-driver"));
  EXPECT_TRUE(rig_.find("user-save-roles")->is_sensitive());
  // Driver is the one role held, so releasing it leaves none and saving has to be blocked.
  ASSERT_TRUE(rig_.press("user-role-driver"));
  EXPECT_TRUE(rig_.waitFor([&] { return !rig_.find("user-save-roles")->is_sensitive(); }));
  EXPECT_TRUE(rig_.waitShown("driver-link-open"));  // a manager may link the unlinked account
}

class PlatformCaller : public UserSheetTest {
 protected:
  // The second argument gives the caller the platform_admin role on top of the permission, which
  // brings the account status actions into the sheet.
  PlatformCaller() : UserSheetTest(admintest::member({"users.manage"}, {"platform_admin"})) {
    users_ = R"({"users":[{"id":"u2","email":"sam@x.dz","accountStatus":"suspended",
      "memberships":[{"orgId":"o1","status":"suspended","roles":["driver"]}]}]})";
  }
};

TEST_F(PlatformCaller, OffersTheOtherAccountStatusesAndTheMatchingMembershipAction) {
  openUser();
  ASSERT_TRUE(rig_.waitShown("user-status-active"));
  EXPECT_TRUE(rig_.shows("user-status-deactivated"));
  // The account is already suspended, so that status is not offered; the membership below follows
  // the same rule with its own status.
  EXPECT_EQ(rig_.find("user-status-suspended"), nullptr);
  EXPECT_TRUE(rig_.shows("member-status-active"));
  EXPECT_EQ(rig_.find("member-status-suspended"), nullptr);
  ASSERT_TRUE(rig_.press("user-status-deactivated"));
  ASSERT_TRUE(rig_.press("confirm"));
  ASSERT_TRUE(rig_.waitForRequest("POST", "/api/v1/users/u2/status"));
  // An account status goes to the user's own route, not to the company member route used for a
  // membership.
  EXPECT_EQ(rig_.requests("POST", "/api/v1/users/u2/status")[0].body, R"({"status":"deactivated"})");
}

class ReaderCaller : public UserSheetTest {
 protected:
  ReaderCaller() : UserSheetTest(admintest::member({"users.read"})) {}
};

TEST_F(ReaderCaller, SeesTheFieldsOnly) {
  openUser();
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.textsOf("user-sheet").find("sam@x.dz") != std::string::npos; }));
  EXPECT_EQ(rig_.find("member-status-suspended"), nullptr);
  EXPECT_EQ(rig_.find("user-save-roles"), nullptr);
  EXPECT_TRUE(rig_.waitFor([&] { return rig_.textsOf("driver-link-tile").find("Not linked") != std::string::npos; }));
  EXPECT_FALSE(rig_.shows("driver-link-open"));
  // Without the right to change roles the sheet does not even ask which ones could be assigned.
  EXPECT_TRUE(rig_.requests("GET", "/api/v1/roles/assignable").empty());
}

// The Arabic sheet over a member with a phone number and a last sign-in.
class ArabicUserSheet : public UserSheetTest {
 protected:
  ArabicUserSheet() : UserSheetTest(admintest::member({"users.manage", "users.read"}), "ar") {
    users_ =
        R"({"users":[{"id":"u2","email":"sam@x.dz","phone":"+213 555 10 20 30","lastLoginAt":"2026-03-02T07:45:00Z",
      "memberships":[{"orgId":"o1","roles":["driver"]}]}]})";
  }

  // The label under the sheet whose text holds `part`.
  static Gtk::Label* labelWith(Gtk::Widget& root, const std::string& part) {
    // Searches depth first and returns the first match, testing a widget before its children. A
    // null result means no label below the root holds the text.
    if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_text().find(part) != Glib::ustring::npos)
      return label;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
      for (auto* child : container->get_children())
        if (auto* found = labelWith(*child, part)) return found;
    return nullptr;
  }
  // Where the first occurrence of `first` and the last of `last` are drawn, left to right.
  static bool drawnInOrder(Gtk::Label& label, const std::string& first, const std::string& last) {
    // Converted to std::string because Pango counts positions in UTF-8 bytes, while Glib::ustring
    // would count characters. In Arabic text the two differ.
    const std::string text = label.get_text();
    const auto a = text.find(first);
    const auto b = text.rfind(last);
    // A missing part counts as out of order, so changed wording fails the test instead of passing
    // unnoticed.
    if (a == std::string::npos || b == std::string::npos) return false;
    auto layout = label.get_layout();
    // Compares where the glyphs are drawn, not where they stand in the string, since the bidi
    // algorithm changes the former alone.
    return layout->index_to_pos(static_cast<int>(a)).get_x() < layout->index_to_pos(static_cast<int>(b)).get_x();
  }

  // As a member of the derived fixture it is built after the base's rig and destroyed before it,
  // and it is in force when openUser() creates the widgets.
  ui_test::DirectionGuard rtl_{Gtk::TEXT_DIR_RTL};
};

// Inside right-to-left text the bidi algorithm would draw "+213 555 10 20 30" as
// "30 20 10 555 213+" and put the time before the date.
TEST_F(ArabicUserSheet, PhoneAndLastSignInReadLeftToRight) {
  openUser();
  auto* sheet = rig_.find("user-sheet");
  ASSERT_NE(sheet, nullptr);
  struct Case {
    const char* part;
    const char* first;
    const char* last;
  };
  // The first two cases compare the ends of the number and then two inner groups; the third
  // expects the date left of the time, with 07:45 UTC shown as 08:45.
  for (const Case& c : {Case{"555", "+", "30"}, Case{"555", "213", "20"}, Case{"2026-03-02", "2026", "08:45"}}) {
    SCOPED_TRACE(c.part + std::string(" ") + c.first);
    auto* label = labelWith(*sheet, c.part);
    ASSERT_NE(label, nullptr);
    // The label itself stays right-to-left, so the order checked next has to come from the text
    // inside it and not from a label turned round.
    EXPECT_EQ(label->get_direction(), Gtk::TEXT_DIR_RTL);
    EXPECT_TRUE(drawnInOrder(*label, c.first, c.last));
  }
}

}  // namespace
