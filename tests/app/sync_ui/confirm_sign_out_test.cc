// The sign-out guard with a real sign-in, store and engine: the dialog and its count,
// sending first (against a server that takes some writes and not others), keeping the
// writes for the next sign-in, and every way of not signing out.
#include <async/spawn.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/sync_ui/sync_ui_rig.h"
#include "base/api/kavri_api.h"
#include "data/auth/auth_provider.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "features/sync/confirm_sign_out.h"
#include "ui/modal_layer.h"

using namespace syncui;

namespace {

// The screen that the sign-out button sits on.
struct CallingScreen : Gtk::Box {
  // start() hands a token of this lifetime to the guard. Destroying the screen ends the lifetime,
  // which is how a guard still waiting can tell that its caller is gone.
  fw::Lifetime lifetime;
};

// Marks `done` once the guard has ended, whichever way it ended. The flag does not say that the
// user signed out, so a test waits for it and then checks signedIn().
fw::Task<void> guardThenMark(Gtk::Widget* screen, fw::LifetimeToken alive, fw::ProviderContainer* container,
                             bool* done) {
  auto guarding = app::confirmSignOut(*screen, std::move(alive), *container);
  co_await std::move(guarding);
  *done = true;
}

class ConfirmSignOutTest : public ::testing::Test {
 protected:
  ConfirmSignOutTest() {
    // These answers must be in place before signIn(), whose login asks for them at once.
    rig.on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1"})"));
    rig.on("GET", "/me", LoopbackReply::json(200, meAnswer()));
    rig.on("POST", "/auth/logout", LoopbackReply::json(204, ""));
    signIn();
    screen = std::make_unique<CallingScreen>();
    rig.show(*screen);
  }
  // The screen goes while the rig that shows it still stands.
  ~ConfirmSignOutTest() override { screen.reset(); }

  // Also used a second time within a test, to open the store again after a sign-out. The engine is
  // checked here because the tests go on to use rig.engine() directly.
  void signIn() {
    fw::runSync(rig.container().read(app::authProvider.notifier())->login("sam@tolbrenn.dz", "pw"));
    ASSERT_TRUE(signedIn());
    ASSERT_TRUE(rig.container().read(app::syncEngineProvider));
  }
  bool signedIn() { return rig.container().read(app::authProvider).status == app::AuthStatus::authenticated; }
  // Three writes; the server takes v1 and v2 and answers v3 with `third` (by default a
  // failure to retry later).
  void queueThree(LoopbackReply third = LoopbackReply::json(503, R"({"error":"unavailable"})")) {
    // The sign-in starts a run of its own; it must have ended, or it may send the writes
    // queued below before the dialog's own run does, and each would count twice.
    fw::runSync(rig.engine()->sync());
    // The answers are set after the run above and before the writes below, so the first run that
    // finds something to send already meets them.
    rig.on("PATCH", "/vehicles/v1", LoopbackReply::json(200, R"({"id":"v1","name":"A","version":2})"));
    rig.on("PATCH", "/vehicles/v2", LoopbackReply::json(200, R"({"id":"v2","name":"B","version":2})"));
    rig.on("PATCH", "/vehicles/v3", std::move(third));
    // Going through the writer alone queues the writes without telling the engine's status, and
    // leaves them unsent until the dialog's own run.
    for (const char* id : {"v1", "v2", "v3"})
      fw::runSync(rig.engine()->writer().update(Json{{"name", std::string("new ") + id}},
                                                std::string("/vehicles/") + id, id, "vehicles"));
  }
  // Returns while the guard is still open; the test then drives the loop with until(). `done` must
  // be false beforehand, or a later wait on it ends at once.
  void start() { fw::spawn(guardThenMark(screen.get(), screen->lifetime.token(), &rig.container(), &done), "test: "); }
  // A send against a stopped server waits out the client's time-outs first.
  bool dialogAsks(const std::string& count, std::chrono::milliseconds limit = 40s) {
    return SyncUiRig::until(
        [&] {
          // The text is read only once the dialog exists. The prefix "1 change" fits both "1
          // change is" and the plural, and the space after the number keeps "3" from matching "30
          // changes".
          return rig.exists("sign-out-pending") && rig.text("sign-out-pending-message").starts_with(count + " change");
        },
        limit);
  }
  // The dialog's buttons carry their response (cancel, keep, sync) as widget name, so the response
  // is enough to find the button.
  void answer(const std::string& response) { rig.find<Gtk::Button>(response).clicked(); }

  SyncUiRig rig{SyncUiRig::SignIn::real};
  std::unique_ptr<CallingScreen> screen;
  bool done = false;
};

}  // namespace

// Of the 3 writes, v1 and v2 are answered with 200 and leave the outbox, while v3 gets 503 and
// stays. The dialog therefore comes back with 1, and that one write has to survive the sign-out.
TEST_F(ConfirmSignOutTest, SendNowLoopsBackWithWhatIsLeftAndKeepingThemSignsOutWithTheWritesStored) {
  queueThree();
  start();
  ASSERT_TRUE(dialogAsks("3"));
  EXPECT_EQ(rig.text("sign-out-pending-title"), "Unsent work on this device");
  EXPECT_EQ(rig.text("sign-out-pending-message"),
            "3 changes are not on the server yet. Send them now, or sign out and keep them encrypted on this device "
            "for your next sign-in.");
  const struct {
    const char* response;
    const char* label;
    fw::ui::ActionButton::Kind kind;
  } buttons[] = {{"cancel", "Cancel", fw::ui::ActionButton::Kind::text},
                 {"keep", "Sign out, keep them", fw::ui::ActionButton::Kind::outlined},
                 {"sync", "Send now", fw::ui::ActionButton::Kind::filled}};
  auto& first = rig.find<fw::ui::ActionButton>("cancel");
  // The children of the common parent give the order on screen, which a lookup by name would not
  // show.
  std::vector<Gtk::Widget*> order = first.get_parent()->get_children();
  ASSERT_EQ(order.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(order[i]->get_name(), buttons[i].response) << "in this order";
    auto& button = rig.find<fw::ui::ActionButton>(buttons[i].response);
    EXPECT_EQ(button.labelText(), buttons[i].label);
    EXPECT_EQ(button.kind(), buttons[i].kind);
  }

  answer("sync");
  ASSERT_TRUE(dialogAsks("1")) << rig.text("sign-out-pending-message");
  EXPECT_EQ(rig.text("sign-out-pending-message"),
            "1 change is not on the server yet. Send it now, or sign out and keep it encrypted on this device for "
            "your next sign-in.");
  // One request each: v1 was taken, v3 was tried once and left waiting for an answer from the
  // user, not sent again in a loop.
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v1"), 1u);
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v3"), 1u);
  EXPECT_TRUE(signedIn());
  EXPECT_FALSE(done);
  ASSERT_EQ(rig.outbox().size(), 1u);

  answer("keep");
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_FALSE(signedIn());
  EXPECT_EQ(rig.count("POST", "/auth/logout"), 1u);
  EXPECT_FALSE(rig.container().read(app::syncEngineProvider)) << "the store closed with the sign-out";

  // The new sign-in may start a run that tries v3 again, but the server still answers 503, so the
  // entry stays in the outbox either way.
  signIn();
  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 1u) << "still in the store at the next sign-in";
  EXPECT_EQ(outbox[0].rowId, "v3");
  EXPECT_EQ(fw::runSync(rig.engine()->refreshStatus()).pending, 1);
}

// With v3 taken as well, the count falls from 3 to 0 and the guard goes on to the sign-out by
// itself.
TEST_F(ConfirmSignOutTest, SendNowThatEmptiesTheOutboxSignsOutWithoutAskingAgain) {
  queueThree(LoopbackReply::json(200, R"({"id":"v3","name":"C","version":2})"));
  start();
  ASSERT_TRUE(dialogAsks("3"));
  answer("sync");
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_FALSE(signedIn());
  EXPECT_FALSE(rig.exists("sign-out-pending"));
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v3"), 1u);
}

TEST_F(ConfirmSignOutTest, SendNowWhileOfflineAsksAgainWithTheSameCount) {
  queueThree();
  // Only now, since queueThree() needs the server for the run it waits for.
  rig.takeServerDown();
  start();
  ASSERT_TRUE(dialogAsks("3"));
  answer("sync");
  // The second dialog shows the same 3 as the first. Without waiting for the first to go, the next
  // check could be met by the dialog that was just answered.
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.exists("sign-out-pending"); }));
  ASSERT_TRUE(dialogAsks("3")) << "after the run that found no server";
  EXPECT_TRUE(rig.engine()->status().state().offline);
  rig.find<fw::ui::ModalLayer>("sign-out-pending").close();  // dismissed, as by Escape
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(rig.outbox().size(), 3u);
}

TEST_F(ConfirmSignOutTest, CancelOrDismissingNeverSignsOutNorTouchesTheOutbox) {
  queueThree();
  // Whole entries are compared later, so a changed key or body would show up as well as a lost
  // write.
  const auto before = rig.outbox();
  for (const bool dismiss : {false, true}) {
    // The first round leaves the flag true; uncleared, the wait at the end of the second round
    // would pass before the guard had ended.
    done = false;
    start();
    ASSERT_TRUE(dialogAsks("3"));
    if (dismiss)
      rig.find<fw::ui::ModalLayer>("sign-out-pending").close();
    else
      answer("cancel");
    ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(rig.outbox(), before);
    EXPECT_EQ(rig.count("PATCH", "/vehicles/v1"), 0u) << "nothing sent";
    EXPECT_EQ(rig.count("POST", "/auth/logout"), 0u);
  }
}

TEST_F(ConfirmSignOutTest, WithNothingUnsentItSignsOutAtOnce) {
  // An open conflict is not an unsent write: its write has left the outbox.
  rig.on("PATCH", "/vehicles/v1", LoopbackReply::json(422, R"({"error":"invalid"})"));
  fw::runSync(rig.engine()->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  // The 422 turns the write into a conflict: the status then has 1 conflict and nothing left to
  // send, which is the state this test needs.
  rig.syncNow();
  ASSERT_EQ(rig.engine()->status().state().conflicts, 1);
  start();
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_FALSE(rig.exists("sign-out-pending"));
  EXPECT_FALSE(signedIn());
}

TEST_F(ConfirmSignOutTest, WithoutAnOfflineStoreItSignsOutAtOnce) {
  queueThree();
  // Switching this off takes the engine away, so the guard has nothing to count with and does not
  // ask, although three writes were queued just before.
  rig.container().read(app::localFirstEnabledProvider.notifier())->set(false);
  ASSERT_FALSE(rig.container().read(app::syncEngineProvider));
  start();
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_FALSE(rig.exists("sign-out-pending"));
  EXPECT_FALSE(signedIn());
}

TEST_F(ConfirmSignOutTest, AStatusNotYetRefreshedAfterAWriteStillCounts) {
  // A write whose repository has not announced it yet: the status still says 0.
  fw::runSync(rig.engine()->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  // Proves that the status is behind the store. The dialog can then reach 1 only by counting anew,
  // not by reading the status.
  ASSERT_EQ(rig.engine()->status().state().pending, 0);
  start();
  ASSERT_TRUE(dialogAsks("1"));
  answer("cancel");
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_TRUE(signedIn());
}

TEST_F(ConfirmSignOutTest, AScreenGoneDuringTheSendStopsWithoutSigningOut) {
  queueThree();
  rig.takeServerDown();
  start();
  ASSERT_TRUE(dialogAsks("3"));
  answer("sync");
  // The screen has to go while the run is under way; removed earlier, it would test a guard that
  // had not begun to send.
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.engine()->status().state().syncing; }));
  screen.reset();
  // The guard notices the missing screen when the send returns, and against a stopped server that
  // takes until the client's time-outs have passed, hence the longer limit.
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }, 40s));
  EXPECT_FALSE(rig.exists("sign-out-pending"));
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(rig.outbox().size(), 3u);
}

TEST_F(ConfirmSignOutTest, AStoreThatCannotBeCountedStillAsksWithTheLastKnownCountAndLetsTheUserLeave) {
  queueThree();
  // This leaves 3 in the status as the last known count. It must come before the table is dropped,
  // as the refresh needs that table.
  ASSERT_EQ(fw::runSync(rig.engine()->refreshStatus()).pending, 3);
  // Counting for the status reads the conflicts too, so without their table it fails while the
  // outbox itself is still whole.
  fw::runSync(rig.engine()->db().run([](fw::Connection& c) { c.execute("DROP TABLE conflicts"); }));
  start();
  ASSERT_TRUE(dialogAsks("3"));
  answer("keep");
  ASSERT_TRUE(SyncUiRig::until([&] { return done; }));
  EXPECT_FALSE(signedIn());
}
