/*
 * Checks the roles screen's grouping, labels, translation, empty state and refusal, and then how
 * three admin screens behave for an account without an organisation. The roles fixture answers
 * from two fields read at request time; a test replaces them before it calls open(), which builds
 * the screen and so starts loading. Roles and the permission catalogue come from separate
 * requests, so a card may appear before its permission labels do. The last test uses no fixture
 * and builds a new rig for each screen.
 */
#include <gtest/gtest.h>
#include <gtkmm/expander.h>

#include "features/admin/new_people_screen.h"
#include "features/admin/roles_screen.h"
#include "features/admin/users_screen.h"
#include "admin_screen_rig.h"
#include "components/role_aware_error.h"
#include "base/i18n/locale_provider.h"

namespace {

using admintest::AdminScreenRig;
using admintest::LoopbackReply;
using admintest::RecordedRequest;

// Names users.read alone; the other codes held by the driver role have no entry, which makes them
// fall back to their keys.
constexpr const char* kCatalogue = R"({"groups":[{"resource":"users","labelEn":"People","labelFr":"Personnes",
  "permissions":[{"code":"users.read","labelEn":"See people","labelFr":"Voir"}]}]})";

class RolesScreenTest : public ::testing::Test {
 protected:
  RolesScreenTest() {
    rig_.h.server.on("GET", "/api/v1/roles", [this](const RecordedRequest&) { return roles_; });
    rig_.h.server.on("GET", "/api/v1/permissions", [this](const RecordedRequest&) { return catalogue_; });
    rig_.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  }
  void open() { rig_.show(*Gtk::make_managed<app::RolesScreen>(rig_.container(), nullptr)); }

  // The answers outlive the rig: its server may still answer while it is torn down.
  LoopbackReply roles_ = LoopbackReply::json(200, R"({"roles":[
    {"id":"1","code":"driver","nameEn":"Driver","nameFr":"Chauffeur","isSystem":true,"memberCount":3,
     "permissions":["users.read","users.requests.review","trips"],"description":"Drives trucks"},
    {"id":"2","code":"storekeeper","nameEn":"Store"},
    {"id":"3","code":"mechanic","nameEn":"Mechanic","isActive":false}]})");
  LoopbackReply catalogue_ = LoopbackReply::json(200, kCatalogue);
  AdminScreenRig rig_;
};

TEST_F(RolesScreenTest, GroupsRolesAndLabelsPermissionsFromTheCatalogue) {
  open();
  ASSERT_TRUE(rig_.waitShown("role-card-driver"));
  EXPECT_TRUE(rig_.shows("role-group-fleet"));
  EXPECT_TRUE(rig_.shows("role-group-other"));
  // The mechanic has no member count either and is still shown, so having no members hides some
  // role codes and not others.
  EXPECT_EQ(rig_.find("role-card-storekeeper"), nullptr);  // nobody holds it
  EXPECT_EQ(rig_.textsOf("role-card-driver-summary"), "3 permissions · 3 members");
  // The card can be drawn before the catalogue arrives, so the label needs a wait of its own.
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.textsOf("role-card-driver").find("See people") != std::string::npos; }));
  const std::string body = rig_.textsOf("role-card-driver");
  // "users.requests.review" has no label, so it stands under its key without the last part,
  // "users.requests". "trips" has no dot and is its own heading.
  EXPECT_NE(body.find("Drives trucks|People|• See people|users.requests|• users.requests.review|trips|• trips"),
            std::string::npos)
      << body;
  EXPECT_NE(rig_.textsOf("role-card-mechanic").find("Inactive"), std::string::npos);
  // The driver has isSystem set; the mechanic lacks the field and counts as custom.
  EXPECT_NE(rig_.textsOf("role-card-driver").find("System"), std::string::npos);
  EXPECT_NE(rig_.textsOf("role-card-mechanic").find("Custom"), std::string::npos);

  // Role names and catalogue headings both carry a French text in the answers already loaded, so
  // changing the locale needs no new data.
  rig_.container().read(app::localeProvider.notifier())->set("fr");
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.textsOf("role-card-driver").find("Chauffeur") != std::string::npos; }));
  EXPECT_NE(rig_.textsOf("role-card-driver").find("Personnes"), std::string::npos);
  EXPECT_EQ(rig_.requests("GET", "/api/v1/roles").size(), 1u);  // relabelled without reloading
}

TEST_F(RolesScreenTest, WithoutTheCatalogueKeysStandInForLabels) {
  catalogue_ = LoopbackReply::json(500, "{}");
  open();
  ASSERT_TRUE(rig_.waitShown("role-card-driver"));
  ui_test::pumpUntil([&] { return !rig_.requests("GET", "/api/v1/permissions").empty(); });
  // The condition is never true, so this simply runs the main loop for 100 ms and gives the failed
  // answer time to be handled.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_NE(rig_.textsOf("role-card-driver").find("users|• users.read"), std::string::npos);
}

TEST_F(RolesScreenTest, OnlyHeldBackRolesWithoutMembersIsEmpty) {
  // Both roles lack a member count and are hidden, so a list that is not empty still ends in the
  // empty state.
  roles_ = LoopbackReply::json(200, R"({"roles":[{"id":"2","code":"storekeeper"},{"id":"4","code":"approver"}]})");
  open();
  EXPECT_TRUE(rig_.waitShown("live-empty"));
  EXPECT_NE(rig_.textsOf("live-empty").find("No role defined."), std::string::npos);
}

TEST_F(RolesScreenTest, ARefusalShowsTheLockedView) {
  roles_ = LoopbackReply::json(403, R"({"message":"Forbidden"})");
  open();
  ASSERT_TRUE(rig_.waitShown("role-aware-error"));
  EXPECT_TRUE(rig_.findAs<app::RoleAwareError>("role-aware-error")->locked());
}

TEST(AdminScreensWithoutOrganisation, ShowTheEmptyStateAndLoadNothing) {
  using Make = std::function<Gtk::Widget&(fw::ProviderContainer&)>;
  // Factories instead of widgets, because each screen needs the container of a rig that does not
  // exist until the loop runs.
  const std::vector<std::pair<const char*, Make>> screens = {
      {"new people",
       [](fw::ProviderContainer& c) -> Gtk::Widget& { return *Gtk::make_managed<app::NewPeopleScreen>(c, nullptr); }},
      {"roles",
       [](fw::ProviderContainer& c) -> Gtk::Widget& { return *Gtk::make_managed<app::RolesScreen>(c, nullptr); }},
      {"users",
       [](fw::ProviderContainer& c) -> Gtk::Widget& { return *Gtk::make_managed<app::UsersScreen>(c, nullptr); }},
  };
  for (const auto& [name, make] : screens) {
    SCOPED_TRACE(name);
    // The nullopt stands for a caller without a membership. A rig per screen also keeps the
    // recorded requests of one screen out of the next check.
    AdminScreenRig rig(std::nullopt);
    rig.h.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
    rig.show(make(rig.container()));
    ASSERT_TRUE(rig.waitShown("live-empty"));
    EXPECT_NE(rig.textsOf("live-empty").find("No organizations found for this account."), std::string::npos);
    // Time for a stray request to reach the server; checking at once could miss one sent a little
    // later.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    // Asking who the caller is remains allowed; a request to any other path means a screen tried
    // to load without an organisation.
    for (const auto& r : rig.h.server.requests()) EXPECT_EQ(r.path, "/api/v1/me");
    EXPECT_FALSE(rig.shows("users-invite"));
  }
}

}  // namespace
