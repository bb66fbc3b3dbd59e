// The more tab's sign-out with a real sign-in, store and engine: unsent work is never
// dropped silently, and without any the user is signed out at once.
#include <gtest/gtest.h>

#include <async/run_sync.h>

#include "app/sync_ui/sync_ui_rig.h"
#include "data/auth/auth_provider.h"
#include "data/sync/sync_engine.h"
#include "features/more/more_screen.h"

using namespace syncui;

namespace {

// Signs in for real before each test, so that the session, the outbox and the logout request can
// all be checked. The answers are registered first, because the login and the first sync run to
// their end inside the constructor.
class MoreSignOut : public ::testing::Test {
 protected:
  MoreSignOut() {
    rig.on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1"})"));
    rig.on("GET", "/me", LoopbackReply::json(200, meAnswer()));
    rig.on("POST", "/auth/logout", LoopbackReply::json(204, ""));
    rig.on("GET", "/profile/service", LoopbackReply::json(200, "{}"));
    fw::runSync(rig.container().read(app::authProvider.notifier())->login("sam@tolbrenn.dz", "pw"));
    fw::runSync(rig.engine()->sync());
  }
  bool signedIn() { return rig.container().read(app::authProvider).status == app::AuthStatus::authenticated; }
  void queue(int count) {
    // The 503 is in place before the first write, so a change that is sent at once is refused and
    // stays in the outbox. queue(2) then leaves v1 and v2 waiting.
    rig.on("PATCH", "/vehicles/*", LoopbackReply::json(503, R"({"error":"unavailable"})"));
    for (int i = 1; i <= count; ++i) {
      const std::string id = "v" + std::to_string(i);
      fw::runSync(rig.engine()->writer().update(Json{{"name", "new " + id}}, "/vehicles/" + id, id, "vehicles"));
    }
  }
  // A failed ASSERT in here ends only this method, not the test that called it.
  void showScreen() {
    screen = Gtk::make_managed<app::MoreScreen>(rig.container(), rig.router());
    rig.show(*screen);
    ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("more-logout"); }));
  }

  SyncUiRig rig{SyncUiRig::SignIn::real};
  // Not owned here: the widget is managed, so it belongs to the container it is put in.
  app::MoreScreen* screen = nullptr;
};

TEST_F(MoreSignOut, TwoQueuedChangesAskFirst) {
  queue(2);
  // Makes sure there is unsent work, as the question depends on it.
  ASSERT_EQ(rig.outbox().size(), 2u);
  showScreen();
  rig.find<Gtk::Button>("more-logout").clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.exists("sign-out-pending"); }));
  EXPECT_EQ(rig.text("sign-out-pending-title"), "Unsent work on this device");
  EXPECT_TRUE(rig.text("sign-out-pending-message").starts_with("2 changes are"))
      << rig.text("sign-out-pending-message");
  EXPECT_FALSE(rig.find<Gtk::Button>("more-logout").is_sensitive()) << "one sign-out at a time";
  rig.find<Gtk::Button>("cancel").clicked();
  // The button becoming usable again marks the end of the cancelled sign-out; only then do the
  // checks that nothing changed mean something.
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.find<Gtk::Button>("more-logout").is_sensitive(); }));
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(rig.count("POST", "/auth/logout"), 0u);
  EXPECT_EQ(rig.outbox().size(), 2u);
}

TEST_F(MoreSignOut, NothingQueuedSignsOutAtOnce) {
  showScreen();
  rig.find<Gtk::Button>("more-logout").clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return !signedIn(); }));
  EXPECT_FALSE(rig.exists("sign-out-pending"));
  // The logout request and the move to the sign-in page may follow the change of status, so each
  // has its own wait.
  EXPECT_TRUE(SyncUiRig::until([&] { return rig.count("POST", "/auth/logout") == 1u; }));
  EXPECT_TRUE(SyncUiRig::until([&] { return rig.location() == "/login"; })) << rig.location();
}

}  // namespace
