// The profile page's sign-out with a real sign-in, store and engine: unsent work is never
// dropped silently, here as on the more tab.
#include <gtest/gtest.h>

#include <async/run_sync.h>

#include "app/sync_ui/sync_ui_rig.h"
#include "data/auth/auth_provider.h"
#include "data/sync/sync_engine.h"
#include "features/profile/profile_security_screen.h"

using namespace syncui;

namespace {

// Runs the sign-out buttons against a signed-in rig that holds one unsent edit. The constructor's
// order matters: the replies are registered before the login and sync that use them, and only then
// does PATCH turn to 503, so the last write to v1 stays in the outbox instead of reaching the
// server. The test then presses each button, cancels the question, and checks that session and
// outbox are untouched.
class ProfileSignOut : public ::testing::Test {
 protected:
  ProfileSignOut() {
    rig.on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1"})"));
    rig.on("GET", "/me", LoopbackReply::json(200, meAnswer()));
    rig.on("POST", "/auth/logout", LoopbackReply::json(204, ""));
    rig.on("POST", "/auth/logout-all", LoopbackReply::json(200, "{}"));
    rig.on("GET", "/profile", LoopbackReply::json(200, R"({"profile":{"id":"u-1"}})"));
    rig.on("GET", "/profile/details", LoopbackReply::json(200, R"({"details":{}})"));
    rig.on("GET", "/auth/sessions", LoopbackReply::json(200, R"({"sessions":[{"id":"s1","current":true}]})"));
    fw::runSync(rig.container().read(app::authProvider.notifier())->login("sam@tolbrenn.dz", "pw"));
    fw::runSync(rig.engine()->sync());
    rig.on("PATCH", "/vehicles/*", LoopbackReply::json(503, R"({"error":"unavailable"})"));
    fw::runSync(rig.engine()->writer().update(Json{{"name", "new v1"}}, "/vehicles/v1", "v1", "vehicles"));
  }
  bool signedIn() { return rig.container().read(app::authProvider).status == app::AuthStatus::authenticated; }

  SyncUiRig rig{SyncUiRig::SignIn::real};
};

TEST_F(ProfileSignOut, BothSignOutsAskFirstWithUnsentWork) {
  ASSERT_EQ(rig.outbox().size(), 1u);
  auto& screen = *Gtk::make_managed<app::ProfileSecurityScreen>(rig.container(), rig.router());
  rig.show(screen);
  for (const char* button : {"pf-logout", "pf-logout-all"}) {
    SCOPED_TRACE(button);
    // The second pass starts right after the first was cancelled, so it waits until the session
    // row is loaded and the button is sensitive again.
    ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("pf-session-s1") && rig.find<Gtk::Button>(button).is_sensitive(); }));
    rig.find<Gtk::Button>(button).clicked();
    ASSERT_TRUE(SyncUiRig::until([&] { return rig.exists("sign-out-pending"); }));
    EXPECT_TRUE(screen.busy());
    rig.find<Gtk::Button>("cancel").clicked();
    ASSERT_TRUE(SyncUiRig::until([&] { return !screen.busy(); }));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(rig.count("POST", "/auth/logout"), 0u);
  }
  // The logout-all request has gone out once before the question is answered, while cancelling
  // still keeps this device signed in and its edit queued.
  EXPECT_EQ(rig.count("POST", "/auth/logout-all"), 1u);
  EXPECT_EQ(rig.outbox().size(), 1u);
}

}  // namespace
