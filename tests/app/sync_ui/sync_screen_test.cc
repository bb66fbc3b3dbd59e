// The synchronisation screen over a real engine: conflicts that the scripted server
// really refused, their cards and answers and what each answer leaves in the store, the
// status card and its run, pulling the list, and the screen without an offline store.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <map>

#include "app/sync_ui/bare_router.h"
#include "app/sync_ui/sync_ui_rig.h"
#include "data/fixes/driver_tracker.h"
#include "data/fixes/fix_providers.h"
#include "data/fixes/native_fix.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "features/sync/conflict_card.h"
#include "features/sync/sync_screen.h"
#include "features/sync/sync_time_text.h"

using namespace syncui;

namespace {

// Conflicts are produced by the engine and not written into the store by hand. A refuse method
// scripts the server's reply and queues a write; rig.syncNow() then sends what is queued and the
// refusals become conflicts. After that a test calls open(), answers through the buttons and reads
// the result from the store and the outbox.
class SyncScreenTest : public ::testing::Test {
 protected:
  // Each refused write below leaves one open conflict of its kind.
  void refuseVersion() {
    // The write is based on version 3 while the reply says that the server is at 4. The plate is
    // the same on both sides and absent from the change, so a later test can tell whether keeping
    // mine preserves fields that the user did not touch.
    rig.putServerRow("vehicles", "v1", Json{{"name", "Old"}, {"plate", "P-1"}}, 3);
    rig.on("PATCH", "/vehicles/v1",
           LoopbackReply::json(409, R"({"error":"version_conflict","current":{"id":"v1","name":"Theirs","plate":"P-1","version":4}})"));
    // id and orgId travel in the change on purpose: the card must not list them among the
    // differing fields.
    update(Json{{"id", "v1"}, {"orgId", "org-1"}, {"name", "Mine"}}, "/vehicles/v1", "v1", "vehicles");
  }
  void refuseDuplicate() {
    // The two labels of the matches end up joined on the card as "North Yard, Yard N.". No row is
    // put in the store first, because this is a create.
    rig.on("POST", "/construction-sites",
           LoopbackReply::json(409, R"({"error":"possible_duplicate","matches":[{"label":"North Yard"},{"label":"Yard N."}]})"));
    const Json site{{"id", "s1"}, {"name", "North yard"}};
    fw::runSync(rig.engine()->writer().create(site, "/construction-sites", site, "constructionSites"));
  }
  void refuseDeleted() {
    rig.putServerRow("vehicles", "v2", Json{{"name", "Gone"}}, 1);
    // A 404 to a change of a row that was known before is what becomes the kind "deleted".
    rig.on("PATCH", "/vehicles/v2", LoopbackReply::json(404, R"({"error":"not_found"})"));
    update(Json{{"name", "Late"}}, "/vehicles/v2", "v2", "vehicles");
  }
  void refuseServerWon() {
    rig.putServerRow("vehicles", "v3", Json{{"name", "Kept"}, {"status", "active"}}, 2);
    // Also a 409, but its error is neither version_conflict nor possible_duplicate, and it carries
    // no current row; this one becomes "server_won".
    rig.on("PATCH", "/vehicles/v3", LoopbackReply::json(409, R"({"error":"locked","message":"Vehicle is locked"})"));
    update(Json{{"status", "retired"}}, "/vehicles/v3", "v3", "vehicles");
  }
  void refuseRejected() {
    // A 422 becomes "rejected". The mission has no row in the store, so its title "M-1" can come
    // only from the change itself.
    rig.on("PATCH", "/missions/m1", LoopbackReply::json(422, R"({"error":"invalid","message":"bad date"})"));
    update(Json{{"missionNumber", "M-1"}, {"date", "x"}}, "/missions/m1", "m1", "missions");
  }
  // The one conflict made without the server: forgetLocalOnly turns the write still in the queue
  // into a "rejected" conflict whose message is "not_permitted". Call it after syncNow, or the run
  // would try to send this write, for which no reply is scripted.
  void retireWorkOrder() {
    update(Json{{"title", "Brakes"}}, "/work-orders/w1", "w1", "workOrders");
    fw::runSync(rig.engine()->forgetLocalOnly());
  }
  void update(Json changes, const std::string& path, const std::string& id, const std::string& scope) {
    fw::runSync(rig.engine()->writer().update(std::move(changes), path, id, scope));
  }

  // May be called twice in a test: the new screen is built first, then replaces the old one, which
  // is destroyed by the assignment. The fixture owns the screen, so pointers from cards() do not
  // outlive the next call.
  SyncScreenTest& open() {
    screen = std::make_unique<app::SyncScreen>(rig.container(), rig.router());
    rig.show(*screen);
    return *this;
  }
  // The open conflicts as the store has them, by kind.
  std::map<std::string, app::SyncConflict> openByKind() {
    // Holds one conflict per kind, so two open ones of the same kind would collapse into the
    // later. The two "rejected" ones are told apart by the suffix "/retired", given when the
    // message is "not_permitted". The values are copies and keep their id after the conflict is
    // answered.
    std::map<std::string, app::SyncConflict> found;
    for (const auto& c : rig.conflicts())
      if (!c.resolvedAt) found[c.kind + (c.message == std::optional<std::string>("not_permitted") ? "/retired" : "")] = c;
    return found;
  }
  // Widget names are a prefix and the conflict's id: for id 7, "keep-mine-7" is the button and
  // "conflict-7" the card.
  std::string key(const std::string& prefix, const app::SyncConflict& c) { return prefix + std::to_string(c.id); }
  bool cardShown(const app::SyncConflict& c) { return rig.shows(key("conflict-", c)); }
  void click(const std::string& name) { rig.find<Gtk::Button>(name).clicked(); }
  // Answers `c` through the named button and waits until the card has left.
  void answer(const std::string& prefix, const app::SyncConflict& c) {
    click(key(prefix, c));
    // A failed ASSERT leaves this method only; the test that called it goes on, so its own checks
    // may fail as well.
    ASSERT_TRUE(SyncUiRig::until([&] { return !rig.exists(key("conflict-", c)); })) << "the card leaves the list";
  }
  // Gives nullopt both for a conflict still open and for an id that is not stored, so a check
  // against nullopt does not prove that the conflict exists.
  std::optional<std::string> resolutionOf(const app::SyncConflict& c) {
    for (const auto& stored : rig.conflicts())
      if (stored.id == c.id) return stored.resolution;
    return std::nullopt;
  }

  // Declared before the screen, so that the screen is destroyed while the container and router it
  // was built with still exist.
  SyncUiRig rig;
  std::unique_ptr<app::SyncScreen> screen;
};

}  // namespace

TEST_F(SyncScreenTest, EachKindOfConflictShowsItsCardWithItsAnswers) {
  refuseVersion();
  refuseDuplicate();
  refuseDeleted();
  refuseServerWon();
  refuseRejected();
  rig.syncNow();
  // Comes after the run, which has already dealt with the five writes queued above.
  retireWorkOrder();
  auto conflicts = openByKind();
  // Five refusals and one retired write. The count also shows that no two of them shared a key in
  // the map.
  ASSERT_EQ(conflicts.size(), 6u);
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return screen->cards().size() == 6u; }));

  // The kind is the key given by openByKind. The answers have to be visible on the card, while the
  // absent ones must not even exist as hidden widgets.
  const struct {
    const char* kind;
    const char* title;
    const char* kindText;
    std::vector<std::string> answers;
    std::vector<std::string> absent;
  } cases[] = {
      {"version_conflict", "Vehicle · Mine", "Someone else changed this at the same time.", {"keep-mine-", "take-server-"},
       {"dismiss-", "keep-both-"}},
      {"possible_duplicate", "Construction site · North yard", "A similar record already exists:",
       {"keep-both-", "dismiss-"}, {"keep-mine-", "take-server-"}},
      {"deleted", "Vehicle · Late", "Deleted by someone else before your change arrived.", {"dismiss-"},
       {"keep-mine-", "keep-both-", "take-server-"}},
      {"server_won", "Vehicle · Kept", "The server kept its own state; your change was not applied.", {"dismiss-"},
       {"keep-mine-", "keep-both-", "take-server-"}},
      {"rejected", "Mission · M-1", "The server refused this change.", {"dismiss-"}, {"keep-mine-", "take-server-"}},
      {"rejected/retired", "Work order · w1", "The server refused this change.", {"dismiss-"},
       {"keep-mine-", "keep-both-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto& conflict = conflicts.at(c.kind);
    ASSERT_TRUE(cardShown(conflict));
    EXPECT_EQ(rig.text(key("conflict-", conflict) + "-title"), c.title);
    EXPECT_EQ(rig.text(key("conflict-", conflict) + "-kind"), c.kindText);
    for (const auto& prefix : c.answers) EXPECT_TRUE(rig.shows(key(prefix, conflict))) << prefix;
    for (const auto& prefix : c.absent) EXPECT_FALSE(rig.exists(key(prefix, conflict))) << prefix;
    // Both "rejected" cards have the same kind text; this extra line is what sets the retired one
    // apart, and it must be missing from the other five.
    EXPECT_EQ(rig.exists(key("conflict-", conflict) + "-not-permitted"), std::string(c.kind) == "rejected/retired");
  }
  const auto& version = conflicts.at("version_conflict");
  // Of the two answers to a version conflict, keep mine is the one drawn filled.
  EXPECT_EQ(rig.find<fw::ui::ActionButton>(key("keep-mine-", version)).kind(), fw::ui::ActionButton::Kind::filled);
  EXPECT_EQ(rig.find<fw::ui::ActionButton>(key("take-server-", version)).labelText(), "Take theirs");
  EXPECT_EQ(rig.text(key("conflict-", version) + "-field-name"), "Name — Yours: Mine   Server: Theirs"); // as the form names it
  EXPECT_FALSE(rig.exists(key("conflict-", version) + "-field-id"));
  EXPECT_FALSE(rig.exists(key("conflict-", version) + "-field-orgId"));
  const auto& duplicate = conflicts.at("possible_duplicate");
  EXPECT_EQ(rig.text(key("conflict-", duplicate) + "-matches"), "North Yard, Yard N.");
  // Two differences from the vehicle's line above: the field goes by its bare name, and there is
  // no "Server:" half because the refusal brought no server row.
  EXPECT_EQ(rig.text(key("conflict-", duplicate) + "-field-name"), "name — Yours: North yard");
  // The same dismiss button is worded by its effect here, since dismissing a duplicate gives up
  // the record that the user created.
  EXPECT_EQ(rig.find<fw::ui::ActionButton>(key("dismiss-", duplicate)).labelText(), "Drop mine");
  EXPECT_EQ(rig.text(key("conflict-", conflicts.at("rejected/retired")) + "-not-permitted"),
            "No longer permitted for your role in this company.");
  // and what the user can do about it.
  EXPECT_EQ(rig.text(key("conflict-", conflicts.at("rejected/retired")) + "-not-permitted-help"),
            "Ask an administrator of the company for this right, then make the change again. Dismissing it drops "
            "your change.");
}

TEST_F(SyncScreenTest, CardsAreNewestFirst) {
  refuseDeleted();
  refuseServerWon();
  rig.syncNow();
  auto conflicts = openByKind();
  const auto older = conflicts.at("deleted");
  const auto newer = conflicts.at("server_won");
  // Both conflicts come out of one run and could carry the same time. Writing 1000 and 2000 by
  // hand makes the order certain, whatever the clock did.
  fw::runSync(rig.engine()->db().run([&](fw::Connection& c) {
    c.execute("UPDATE conflicts SET created_at = ? WHERE id = ?", {std::int64_t{1000}, older.id});
    c.execute("UPDATE conflicts SET created_at = ? WHERE id = ?", {std::int64_t{2000}, newer.id});
  }));
  fw::runSync(rig.engine()->refreshStatus());
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return screen->cards().size() == 2u; }));
  EXPECT_EQ(screen->cards()[0]->conflict().id, newer.id);
  EXPECT_EQ(screen->cards()[1]->conflict().id, older.id);
  // cards() is the screen's own list; the children of the box are what is drawn. They are compared
  // separately because one could be right and the other not.
  std::vector<Gtk::Widget*> packed = rig.find<Gtk::Box>("sync-conflict-list").get_children();
  ASSERT_EQ(packed.size(), 2u);
  EXPECT_EQ(packed[0]->get_name(), key("conflict-", newer)) << "drawn in the same order";
}

TEST_F(SyncScreenTest, KeepMineQueuesMyChangeOnTheServersVersion) {
  refuseVersion();
  rig.syncNow();
  const auto conflict = openByKind().at("version_conflict");
  // Before any answer the user's text is already out of the row; it survives in the conflict, from
  // which keep mine has to bring it back.
  EXPECT_EQ(rig.row("vehicles", "v1")->data.at("name"), "Theirs") << "the engine put the server's row back";
  open();
  rig.takeServerDown();  // the wake-up run cannot deliver it, so the queued write stays to be read
  answer("keep-mine-", conflict);
  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].method, "PATCH");
  // The row started at 3 and the refusal named 4. Queued again on 3, the change would rest on the
  // version that was already refused.
  EXPECT_EQ(outbox[0].baseVersion, std::optional<std::int64_t>(4)) << "on top of the server's version";
  const auto row = rig.row("vehicles", "v1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->origin, "pending");
  // The pending row is the server's row with my fields laid over it: the name is mine, the plate
  // comes from the server.
  EXPECT_EQ(row->data.at("name"), "Mine");
  EXPECT_EQ(row->data.at("plate"), "P-1") << "the server's other fields stay";
  EXPECT_EQ(resolutionOf(conflict), "kept_mine");
  EXPECT_EQ(rig.engine()->status().state().conflicts, 0);
}

TEST_F(SyncScreenTest, TakeTheirsKeepsTheServersRowAndQueuesNothing) {
  refuseVersion();
  rig.syncNow();
  const auto conflict = openByKind().at("version_conflict");
  open();
  // The server can stay up here, unlike with keep mine, since this answer leaves nothing to send.
  answer("take-server-", conflict);
  EXPECT_TRUE(rig.outbox().empty());
  const auto row = rig.row("vehicles", "v1");
  EXPECT_EQ(row->origin, "server");
  EXPECT_EQ(row->data.at("name"), "Theirs");
  EXPECT_EQ(resolutionOf(conflict), "took_server");
  EXPECT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-conflicts-empty"); }));
  EXPECT_EQ(rig.text("sync-conflicts-empty"), "Nothing to review.");
}

TEST_F(SyncScreenTest, SaveAnywaySendsTheDuplicateAgainConfirmed) {
  refuseDuplicate();
  rig.syncNow();
  const auto conflict = openByKind().at("possible_duplicate");
  EXPECT_FALSE(rig.row("constructionSites", "s1")) << "the refused create left no row";
  open();
  // With the server up, the confirmed create could be sent before the outbox is read.
  rig.takeServerDown();
  answer("keep-both-", conflict);
  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].method, "POST");
  // A create has no earlier version to rest on, so the confirmation in the body is what
  // distinguishes this attempt from the refused one.
  EXPECT_EQ(outbox[0].baseVersion, std::nullopt);
  ASSERT_TRUE(outbox[0].body);
  EXPECT_EQ(Json::parse(*outbox[0].body).at("confirmDuplicate"), true);
  const auto row = rig.row("constructionSites", "s1");
  ASSERT_TRUE(row);
  // The flag is in the local row too, because the row is written from the same data as the
  // request; the whole object is compared so that nothing else slips in.
  EXPECT_EQ(row->data, (Json{{"id", "s1"}, {"name", "North yard"}, {"confirmDuplicate", true}}));
  EXPECT_EQ(resolutionOf(conflict), "kept_both");
}

TEST_F(SyncScreenTest, DismissAnswersLeaveTheRowAsTheEngineLeftIt) {
  refuseDuplicate();
  refuseDeleted();
  refuseServerWon();
  rig.syncNow();
  auto conflicts = openByKind();
  ASSERT_EQ(conflicts.size(), 3u);
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return screen->cards().size() == 3u; }));

  // One button, three different rows behind it: none for the refused create, none for the deleted
  // vehicle, and the restored one for the vehicle that the server kept. Dismissing must not alter
  // any of them.
  answer("dismiss-", conflicts.at("possible_duplicate"));
  EXPECT_FALSE(rig.row("constructionSites", "s1")) << "mine dropped";
  answer("dismiss-", conflicts.at("deleted"));
  EXPECT_FALSE(rig.row("vehicles", "v2")) << "still gone";
  answer("dismiss-", conflicts.at("server_won"));
  const auto kept = rig.row("vehicles", "v3");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->data.at("status"), "active") << "the data from before the write";
  EXPECT_EQ(kept->origin, "server");
  EXPECT_TRUE(rig.outbox().empty());
  // The copies were taken before the answers, and serve here only for their ids; the resolution is
  // read from the store again.
  for (const auto& [kind, c] : conflicts) EXPECT_EQ(resolutionOf(c), "dismissed") << kind;
  EXPECT_EQ(rig.engine()->status().state().conflicts, 0);
}

TEST_F(SyncScreenTest, AnAnswerUnderWayDisablesTheOtherSoQuickTapsRecordOneAnswer) {
  refuseVersion();
  rig.syncNow();
  const auto conflict = openByKind().at("version_conflict");
  open();
  // Keeps the write of the first tap in the outbox, where it can be counted at the end.
  rig.takeServerDown();
  auto& keepMine = rig.find<Gtk::Button>(key("keep-mine-", conflict));
  auto& takeServer = rig.find<Gtk::Button>(key("take-server-", conflict));
  keepMine.clicked();
  // Checked without waiting: the buttons have to be disabled within the click itself, before the
  // main loop gets another turn.
  EXPECT_FALSE(keepMine.get_sensitive());
  EXPECT_FALSE(takeServer.get_sensitive());
  // clicked() emits the signal even on an insensitive button, so these two reach whatever handlers
  // are connected. Being greyed out is not enough; the card has to ignore them while the first
  // answer is under way.
  takeServer.clicked();
  keepMine.clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.exists(key("conflict-", conflict)); }));
  EXPECT_EQ(resolutionOf(conflict), "kept_mine") << "the second tap recorded nothing";
  EXPECT_EQ(rig.outbox().size(), 1u) << "queued once";
}

TEST_F(SyncScreenTest, AFailedAnswerSaysSoAndOffersTheAnswersAgain) {
  refuseVersion();
  rig.syncNow();
  const auto conflict = openByKind().at("version_conflict");
  // A body that is not an object makes keep mine fail before anything is kept.
  fw::runSync(rig.engine()->db().run([&](fw::Connection& c) {
    // "[1,2]" parses as JSON, so the failure comes from its shape, which cannot be laid over a
    // row, and not from unreadable text.
    c.execute("UPDATE conflicts SET body = ? WHERE id = ?", {std::string("[1,2]"), conflict.id});
  }));
  fw::runSync(rig.engine()->refreshStatus());
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.exists(key("keep-mine-", conflict)); }));
  click(key("keep-mine-", conflict));
  const std::string error = key("conflict-", conflict) + "-error";
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows(error); }));
  EXPECT_EQ(rig.text(error), "This answer could not be saved. Try again.");
  EXPECT_TRUE(rig.find<Gtk::Button>(key("keep-mine-", conflict)).get_sensitive());
  EXPECT_TRUE(rig.find<Gtk::Button>(key("take-server-", conflict)).get_sensitive());
  // The failed attempt must leave no half-done state: the conflict is still open and nothing was
  // queued.
  EXPECT_EQ(resolutionOf(conflict), std::nullopt);
  EXPECT_TRUE(rig.outbox().empty());
  // The other answer works on the same card, which shows that the failure did not lock it.
  answer("take-server-", conflict);
  EXPECT_EQ(resolutionOf(conflict), "took_server");
}

TEST_F(SyncScreenTest, TheStatusCardTellsTheLastRunAndRunsOnDemand) {
  open();
  EXPECT_EQ(rig.text("sync-screen-bar-title"), "Sync and conflicts");
  EXPECT_EQ(rig.text("sync-last"), "Not synced yet");
  EXPECT_FALSE(rig.shows("sync-status-line"));
  EXPECT_EQ(rig.text("sync-conflicts-title"), "Changes to review");
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-conflicts-empty"); }));
  // The reference is used to the end of the test, through a run and a change of language, so the
  // screen must update this button and not build a new one.
  auto& now = rig.find<fw::ui::ActionButton>("sync-now");
  EXPECT_EQ(now.labelText(), "Sync now");
  ASSERT_TRUE(now.get_sensitive());

  update(Json{{"name", "Mine"}}, "/vehicles/v9", "v9", "vehicles");
  rig.on("PATCH", "/vehicles/v9", LoopbackReply::json(200, R"({"id":"v9","name":"Mine","version":1})"));
  // Publishes the new count of waiting writes, from which the status line is worded.
  fw::runSync(rig.engine()->refreshStatus());
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-status-line"); }));
  EXPECT_EQ(rig.text("sync-status-line"), "1 waiting to send");

  now.clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.outbox().empty() && !rig.engine()->status().state().syncing; }));
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v9"), 1u);
  // A wait of its own, because the outbox can be empty and the run over before the label has been
  // redrawn.
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.text("sync-last") != "Not synced yet"; }));
  const auto last = rig.engine()->status().state().lastSyncedAt;
  ASSERT_TRUE(last);
  // The time is the real one of this run, so the expected text goes through the same formatter;
  // the check covers the wording and the value chosen, not the formatter.
  EXPECT_EQ(rig.text("sync-last"), "Last synced: " + app::dateHourMinuteText(*last, "en"));
  EXPECT_FALSE(rig.shows("sync-status-line")) << "nothing left to report";

  auto syncing = rig.engine()->status().state();
  // A copy of the last status with one field changed. No run is going, so the label stays at
  // "Syncing…" for as long as the test needs it.
  syncing.syncing = true;
  rig.engine()->status().set(syncing);
  ASSERT_TRUE(SyncUiRig::until([&] { return now.labelText() == "Syncing…"; }));
  EXPECT_FALSE(now.get_sensitive());
  rig.setLanguage("fr");
  EXPECT_EQ(now.labelText(), "Synchronisation…");
  EXPECT_EQ(rig.text("sync-screen-bar-title"), "Synchronisation et conflits");
}

TEST_F(SyncScreenTest, TheQueuedPositionsLineFollowsTheTrackerOnlyWhenItExists) {
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-conflicts-empty"); }));
  EXPECT_FALSE(rig.shows("sync-queued-fixes"));
  // Looking at the screen must not start position tracking as a side effect, so it has to ask
  // whether the provider exists before reading it.
  EXPECT_FALSE(rig.container().exists(app::driverTrackingProvider)) << "the screen never creates the tracker";

  // Reading the notifier is what creates the tracker. A new screen is then opened, to be built
  // with the tracker already there.
  auto tracker = rig.container().read(app::driverTrackingProvider.notifier());
  open();
  EXPECT_FALSE(rig.shows("sync-queued-fixes")) << "nothing queued";
  std::vector<app::PendingFix> fixes;
  // Oldest first, a second apart, so the three positions have distinct times and all lie in the
  // last few seconds.
  for (std::int64_t age : {3000, 2000, 1000}) {
    app::NativeFix fix;
    fix.latitude = 36.7;
    fix.longitude = 3.05;
    fix.fixAtMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() -
        age;
    fixes.push_back(app::PendingFix{fix.fixAtMs, fix.toJson()});
  }
  fw::runSync(rig.container().read(app::gpsUploaderProvider)->enqueue(fixes));
  // The first flush meets the 500 and leaves the three positions queued, which is how the line
  // gets its number; the second is accepted and empties the queue.
  rig.on("POST", "/gps/driver/positions",
         testsupport::LoopbackServer::sequence(
             {LoopbackReply::json(500, "{}"), LoopbackReply::json(200, R"({"accepted":3})")}));
  fw::runSync(tracker->flush(true));
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-queued-fixes"); }));
  EXPECT_EQ(rig.text("sync-queued-fixes"), "3 positions queued");
  fw::runSync(tracker->flush(true));
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.shows("sync-queued-fixes"); })) << "the queue went";
  EXPECT_EQ(rig.count("POST", "/gps/driver/positions"), 2u);
}

TEST_F(SyncScreenTest, PullingTheListAsksForOneMoreRunAndShowsTheIndicatorUntilItEnds) {
  open();
  rig.takeServerDown();
  rig.find<Gtk::Button>("sync-now").clicked();
  // The pull has to come while this run is under way. Without the wait it might be the pull that
  // starts the first run, and the count of two at the end would no longer hold.
  ASSERT_TRUE(rig.server.waitForRequests(1, 3s)) << "the first run hangs on the stopped server";
  auto& list = rig.find<Gtk::ScrolledWindow>("sync-list");
  // The signal is emitted by hand, since no real scrolling takes place in the test. The bottom
  // edge goes first, while the indicator is still hidden, so that a reaction to the wrong edge
  // would be seen.
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_BOTTOM);
  EXPECT_FALSE(rig.shows("sync-refreshing")) << "only a pull past the top refreshes";
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_TOP);
  EXPECT_TRUE(rig.shows("sync-refreshing"));
  rig.bringServerUp();
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.shows("sync-refreshing"); }, 10s));
  EXPECT_FALSE(rig.engine()->status().state().syncing);
  // Two and not one: the pull is not swallowed by the run already going, but asks for another
  // after it, and the indicator stays until that one has ended.
  EXPECT_EQ(rig.count("GET", "/sync/snapshot"), 2u) << "the hung run, then the one that the pull asked for";
}

TEST_F(SyncScreenTest, ConflictsThatFailToLoadSaySo) {
  open();
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-conflicts-empty"); }));
  // With the table gone, the next read of the conflicts fails. The empty list was awaited first,
  // so the screen has to replace a good result with the error.
  fw::runSync(rig.engine()->db().run([](fw::Connection& c) { c.execute("DROP TABLE conflicts"); }));
  auto changed = rig.engine()->status().state();
  // Dropping the table tells the screen nothing. Publishing a status that differs from the last
  // one is what makes it read the conflicts again.
  changed.pending = 5;
  rig.engine()->status().set(changed);
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-conflicts-error"); }));
  EXPECT_EQ(rig.text("sync-conflicts-error"), "Could not load live data. Check connection and retry.");
  EXPECT_FALSE(rig.shows("sync-conflicts-empty"));
  EXPECT_TRUE(rig.shows("sync-status-card")) << "the status still shows";
}

TEST_F(SyncScreenTest, WithTheLocalCopyOffOnlyTheNoticeShows) {
  refuseDeleted();
  rig.syncNow();
  open();
  // A card is on screen before the switch, so the empty list below means that it was taken away.
  ASSERT_TRUE(SyncUiRig::until([&] { return screen->cards().size() == 1u; }));
  rig.container().read(app::localFirstEnabledProvider.notifier())->set(false);
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("sync-off"); }));
  EXPECT_EQ(rig.text("sync-off"), "The local copy is off: every screen reads and writes the server directly.");
  EXPECT_FALSE(rig.shows("sync-status-card"));
  EXPECT_FALSE(rig.shows("sync-conflicts-title"));
  EXPECT_TRUE(screen->cards().empty());
  // Either is accepted: the button may be gone altogether or merely hidden.
  EXPECT_FALSE(rig.exists("sync-now") && rig.shows("sync-now"));
}

TEST_F(SyncScreenTest, BackLeavesForTheMoreScreen) {
  goTo(rig.router(), "/more");
  // Pushed on top of /more, so that there is a page to return to, and before open(), so that the
  // screen is built with that stack in place.
  pushOn(rig.router(), "/more/sync");
  open();
  rig.find<Gtk::Button>("sync-screen-bar-back").clicked();
  EXPECT_EQ(rig.location(), "/more");
}

// A card reads in the interface's direction whatever the record is written in: in Arabic
// every line runs right to left even when it opens with a field name or a Latin name,
// elsewhere left to right; and a value keeps its own order, its full stop after it.
TEST(ConflictCardDirection, LinesFollowTheInterfaceAndValuesKeepTheirOwnOrder) {
  app::SyncConflict conflict;
  // The names looked up below begin with "conflict-7-" because of this id.
  conflict.id = 7;
  conflict.scope = "organization";  // no label of its own: the bare scope name opens the title
  conflict.rowId = "o1";
  conflict.kind = "possible_duplicate";
  conflict.body = R"({"name":"Yard N."})";
  conflict.localData = R"({"name":"Yard N."})";
  conflict.serverData = R"({"name":"Depot 4"})";
  // This text fills the "matches" line, which therefore begins with a Latin name in Arabic as
  // well.
  conflict.message = "North Yard, Yard N.";
  const struct {
    const char* language;
    PangoDirection direction;
  } cases[] = {{"ar", PANGO_DIRECTION_RTL}, {"en", PANGO_DIRECTION_LTR}, {"fr", PANGO_DIRECTION_LTR}};
  for (const auto& c : cases) {
    // The card gets no engine: it is only laid out and read here, and no answer is clicked. The
    // language is given at construction, hence a new card for each case.
    app::ConflictCard card(nullptr, conflict, c.language);
    for (const char* part : {"title", "matches", "field-name"}) {
      auto* label = fw::ui::findWidgetAs<Gtk::Label>(card, std::string("conflict-7-") + part);
      ASSERT_NE(label, nullptr) << part;
      // resolved_dir is the direction that Pango settled on for the line. Left to itself it goes
      // by the first strong letter, so a line opening with "organization" or "North Yard" would
      // run left to right even in Arabic.
      EXPECT_EQ(label->get_layout()->get_line(0)->gobj()->resolved_dir, static_cast<guint>(c.direction))
          << c.language << " " << part << ": " << label->get_text();
    }
    auto& field = *fw::ui::findWidgetAs<Gtk::Label>(card, "conflict-7-field-name");
    const std::string text = field.get_text();
    // A byte offset, which is also what index_to_pos takes. In "Yard N." the N is at 5 and the
    // full stop at 6, each one byte long.
    const auto letter = static_cast<int>(text.find("Yard N.") + 5);
    const auto layout = field.get_layout();
    // A full stop has no direction of its own. In a right-to-left line, a value not kept apart
    // from its surroundings could have it drawn to the left of the N, and its x would then be the
    // smaller one.
    EXPECT_GT(layout->index_to_pos(letter + 1).get_x(), layout->index_to_pos(letter).get_x())
        << c.language << ": the full stop of \"Yard N.\" comes after its N";
  }
}
