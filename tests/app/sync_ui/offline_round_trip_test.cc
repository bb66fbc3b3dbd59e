// A user's round trip through the offline work, with the banner, the badges and the
// synchronisation screen in one window: edits made while the server is stopped, the
// server back, one write going through and one coming back as a conflict, and the
// conflict answered on the screen until nothing is left to report.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "app/sync_ui/sync_ui_rig.h"
#include "data/sync/local_store.h"
#include "data/sync/sync_engine.h"
#include "features/sync/conflict_card.h"
#include "components/pending_badge.h"
#include "features/sync/sync_banner.h"
#include "features/sync/sync_screen.h"

using namespace syncui;

TEST(OfflineRoundTrip, EditOfflineSeeItWaitThenSendAndAnswerTheConflict) {
  SyncUiRig rig;
  rig.putServerRow("vehicles", "v1", Json{{"name", "Old"}}, 3);
  rig.putServerRow("vehicles", "v2", Json{{"name", "Spare"}}, 1);
  rig.on("PATCH", "/vehicles/v1",
         testsupport::LoopbackServer::sequence(
             {LoopbackReply::json(409, R"({"error":"version_conflict","current":{"id":"v1","name":"Theirs","version":4}})"),
              LoopbackReply::json(200, R"({"id":"v1","name":"Mine","version":5})")}));
  rig.on("PATCH", "/vehicles/v2", LoopbackReply::json(200, R"({"id":"v2","name":"Renamed","version":2})"));

  Gtk::Box column{Gtk::ORIENTATION_VERTICAL, 0};
  app::SyncBanner banner(rig.container());
  app::PendingBadge first(rig.container(), "vehicles", "v1");
  app::PendingBadge second(rig.container(), "vehicles", "v2");
  app::SyncScreen screen(rig.container(), rig.router());
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&banner, &first, &second, &screen}) {
    column.pack_start(*part, Gtk::PACK_SHRINK);
    part->show();
  }
  rig.show(column);
  auto banners = [&] { return rig.shows("sync-banner") ? rig.text("sync-banner-text") : std::string("<hidden>"); };

  // Offline: both edits wait, and say so.
  rig.takeServerDown();
  fw::runSync(rig.engine()->writer().update(Json{{"name", "Mine"}}, "/vehicles/v1", "v1", "vehicles"));
  fw::runSync(rig.engine()->writer().update(Json{{"name", "Renamed"}}, "/vehicles/v2", "v2", "vehicles"));
  rig.store()->wrote("vehicles");
  ASSERT_TRUE(SyncUiRig::until(
      [&] { return banners() == "Offline — your changes are kept on this phone · 2 waiting to send"; }, 40s))
      << banners();
  EXPECT_TRUE(rig.shows("pending-vehicles-v1"));
  EXPECT_TRUE(rig.shows("pending-vehicles-v2"));
  EXPECT_EQ(rig.find<fw::ui::Icon>("sync-banner-icon").glyph(), fw::ui::lucide::cloudOff);
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.engine()->status().state().syncing; }, 40s));
  EXPECT_EQ(rig.text("sync-status-line"), "Offline — your changes are kept on this phone · 2 waiting to send");

  // The server is back: one write goes, the other comes back to be reviewed.
  rig.bringServerUp();
  rig.find<Gtk::Button>("sync-now").clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return screen.cards().size() == 1u; }, 40s));
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.shows("pending-vehicles-v2"); }));
  EXPECT_FALSE(rig.shows("pending-vehicles-v1")) << "the row holds the server's version again";
  ASSERT_TRUE(SyncUiRig::until([&] { return banners().starts_with("1 to review · Synced "); })) << banners();
  EXPECT_TRUE(banner.highlighted());
  const auto id = std::to_string(screen.cards()[0]->conflict().id);
  EXPECT_EQ(rig.text("conflict-" + id + "-title"), "Vehicle · Mine");

  // Keep mine: it goes again on top of the server's version, and nothing is left.
  rig.find<Gtk::Button>("keep-mine-" + id).clicked();
  ASSERT_TRUE(SyncUiRig::until([&] { return screen.cards().empty(); }));
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.outbox().empty() && !rig.engine()->status().state().syncing; }, 40s));
  ASSERT_TRUE(SyncUiRig::until([&] { return banners() == "<hidden>"; })) << banners();
  EXPECT_FALSE(rig.shows("pending-vehicles-v1"));
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v1"), 3u) << "stalled, refused, then accepted";
  const auto row = rig.row("vehicles", "v1");
  EXPECT_EQ(row->data.at("name"), "Mine");
  EXPECT_EQ(row->origin, "server");
  EXPECT_TRUE(rig.shows("sync-conflicts-empty"));
}
