// The banner above the tab bar and the pending badge, over a real engine and store: the
// strip's text, icon and colours by rule, its tap, and the badge of a queued row from the
// write to the run that confirms it.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "app/sync_ui/bare_router.h"
#include "app/sync_ui/style_probe.h"
#include "app/sync_ui/sync_ui_rig.h"
#include "components/pending_badge.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "features/sync/sync_banner.h"

using namespace syncui;

namespace {

// Built as a local time, so that the literal "Last synced 14:05" in the cases holds in whatever
// time zone the tests run.
const Glib::DateTime kFourteenOhFive = Glib::DateTime::create_local(2026, 12, 31, 14, 5, 0);

// Starts from a default status and sets these five fields only; lastError keeps its default, so
// the cases about a failed run chain another copyWith on the result.
app::SyncStatus statusOf(std::int64_t pending, std::int64_t conflicts, bool syncing = false, bool offline = false,
                         std::optional<Glib::DateTime> last = std::nullopt) {
  return app::SyncStatus{}.copyWith(
      {.lastSyncedAt = last, .pending = pending, .conflicts = conflicts, .syncing = syncing, .offline = offline});
}

class SyncBannerTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the banner is packed while the status is still
  // the rig's first one. The first test relies on that to see the strip hidden before anything is
  // published.
  SyncBannerTest() {
    column.pack_start(banner, Gtk::PACK_SHRINK);
    banner.show();  // as the shell shows its slot
    rig.show(column);
  }

  // Puts a status straight into the engine's notifier, with no run behind it, so that a test can
  // show combinations such as offline and syncing together without arranging them on the server.
  void publish(const app::SyncStatus& status) {
    rig.engine()->status().set(status);
    SyncUiRig::settle();
  }
  // The colours fade over 200 ms: wait for the end of the fade, of the strip and of its
  // letters.
  bool coloursTurn(const std::string& background, const std::string& text, const std::string& icon) {
    // The three colours have to match in the same look; a strip that is done while its letters are
    // still fading does not count.
    return SyncUiRig::until(
        [&] {
          return backgroundOf(rig.find("sync-banner")) == background &&
                 foregroundOf(rig.find("sync-banner-text")) == text &&
                 foregroundOf(rig.find("sync-banner-icon")) == icon;
        },
        3s);
  }
  char32_t glyph() { return rig.find<fw::ui::Icon>("sync-banner-icon").glyph(); }

  // The order of these members matters: the banner takes the rig's container when it is built, so
  // the rig comes first. Destruction goes the other way round, and the banner is gone before the
  // column and the container.
  SyncUiRig rig;
  Gtk::Box column{Gtk::ORIENTATION_VERTICAL, 0};
  app::SyncBanner banner{rig.container()};
};

// The chip's words (its icon is a label too, of one glyph, and comes first).
std::string chipText(Gtk::Box& chip) {
  std::string text;
  for (auto* child : chip.get_children())
    if (auto* label = dynamic_cast<Gtk::Label*>(child); label && !dynamic_cast<fw::ui::Icon*>(child))
      text += label->get_text();
  return text;
}

// One row of the table below: a status, then the line, the icon and the highlight that it must
// give. The first field only names the row in a failure message.
struct BannerCase {
  const char* what;
  app::SyncStatus status;
  const char* line;
  char32_t glyph;
  bool highlighted;
};

}  // namespace

TEST_F(SyncBannerTest, TextIconAndColoursFollowTheStatusByRule) {
  EXPECT_FALSE(rig.shows("sync-banner")) << "the first status has nothing to report";
  // Read together, the rows fix an order for the icon: offline wins over syncing, syncing over
  // something to review or a failed run, and those over plain waiting. The highlight follows the
  // conflicts alone: the rows with one conflict have it, and neither a failure nor being offline
  // turns it on. The line ignores syncing, which is why the second and third rows expect the same
  // text.
  const std::vector<BannerCase> cases = {
      {"waiting", statusOf(3, 0), "3 waiting to send", fw::ui::lucide::cloudUpload, false},
      {"waiting and to review", statusOf(3, 1, false, false, kFourteenOhFive),
       "3 waiting to send · 1 to review · Last synced 14:05", fw::ui::lucide::triangleAlert, true},
      {"the same while a run goes", statusOf(3, 1, true, false, kFourteenOhFive),
       "3 waiting to send · 1 to review · Last synced 14:05", fw::ui::lucide::refreshCw, true},
      {"the same while offline", statusOf(3, 1, true, true, kFourteenOhFive),
       "Offline — your changes are kept on this phone · 3 waiting to send · 1 to review · Last synced 14:05",
       fw::ui::lucide::cloudOff, true},
      {"offline alone", statusOf(0, 0, false, true), "Offline — your changes are kept on this phone",
       fw::ui::lucide::cloudOff, false},
      {"syncing with nothing to review", statusOf(2, 0, true), "2 waiting to send", fw::ui::lucide::refreshCw, false},
      {"a failed run", statusOf(0, 0).copyWith({.lastError = std::string("invalid_response")}),
       "The last synchronisation failed", fw::ui::lucide::triangleAlert, false},
      {"a failed run that goes again", statusOf(2, 0, true).copyWith({.lastError = std::string("503")}),
       "The last synchronisation failed · 2 waiting to send", fw::ui::lucide::refreshCw, false},
  };
  // The cases share one banner and run in order, so each also checks the change from the case
  // before it, for instance from highlighted back to dark between "the same while offline" and
  // "offline alone".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    publish(c.status);
    ASSERT_TRUE(rig.shows("sync-banner"));
    EXPECT_EQ(rig.text("sync-banner-text"), c.line);
    EXPECT_EQ(glyph(), c.glyph);
    EXPECT_EQ(banner.highlighted(), c.highlighted);
    // Highlighted is a gold strip with dark letters and icon; otherwise the strip is dark, the
    // letters white and the icon white at 70% alpha. The wait is needed because the text changes
    // at once while the colours are still on their way.
    EXPECT_TRUE(coloursTurn(c.highlighted ? "#D4AF37" : "#1E293B", c.highlighted ? "#0B1730" : "#FFFFFF",
                            c.highlighted ? "#0B1730" : "#FFFFFF@70%"))
        << backgroundOf(rig.find("sync-banner")) << " " << foregroundOf(rig.find("sync-banner-text")) << " "
        << foregroundOf(rig.find("sync-banner-icon"));
  }
  publish(statusOf(0, 0, false, false, kFourteenOhFive));
  EXPECT_FALSE(rig.shows("sync-banner")) << "a last synchronisation time alone is nothing to report";
}

// Letters that took their end colour at once would sit dark on the dark strip (or white
// on the pale one) until it has changed: they fade with it, never ahead of it.
TEST_F(SyncBannerTest, TheLettersFadeWithTheStripNeverAheadOfIt) {
  // Dark, pale, dark again: the fade is watched in both directions, since letters could run ahead
  // in one and not in the other.
  const struct {
    app::SyncStatus status;
    const char* strip;
    const char* letters;
  } steps[] = {{statusOf(3, 0), "#1E293B", "#FFFFFF"},
               {statusOf(3, 1, false, false, kFourteenOhFive), "#D4AF37", "#0B1730"},
               {statusOf(3, 0), "#1E293B", "#FFFFFF"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.strip);
    // Set directly and not through publish, so that the looks start right after the change and not
    // after a settle.
    rig.engine()->status().set(step.status);
    int samples = 0;
    int ahead = 0;
    ASSERT_TRUE(SyncUiRig::until(
        [&] {
          const bool stripDone = backgroundOf(rig.find("sync-banner")) == step.strip;
          const bool lettersDone = foregroundOf(rig.find("sync-banner-text")) == step.letters;
          ++samples;
          // Counted on each look while waiting. A strip that finishes before its letters is
          // accepted; the reverse is what the test forbids.
          if (lettersDone && !stripDone) ++ahead;
          return stripDone && lettersDone;
        },
        3s));
    EXPECT_EQ(ahead, 0) << "of " << samples << " looks, the letters had their end colour before the strip";
  }
}

TEST_F(SyncBannerTest, TheLineIsOneLineCutWithAnEllipsisAndFollowsTheLanguage) {
  // No last synchronisation time here, so the line has just two parts and the translations need no
  // clock text.
  publish(statusOf(3, 1));
  auto& text = rig.find<Gtk::Label>("sync-banner-text");
  EXPECT_EQ(text.get_ellipsize(), Pango::ELLIPSIZE_END);
  EXPECT_TRUE(text.get_single_line_mode());
  // No new status is published after the language changes: the banner has to word the status it
  // already shows again by itself.
  rig.setLanguage("fr");
  EXPECT_EQ(rig.text("sync-banner-text"), "3 en attente d’envoi · 1 à vérifier");
  rig.setLanguage("ar");
  EXPECT_EQ(rig.text("sync-banner-text"), "3 في انتظار الإرسال · 1 للمراجعة");
}

TEST_F(SyncBannerTest, ATapOpensTheSynchronisationScreenOnce) {
  publish(statusOf(1, 0));
  ASSERT_EQ(rig.location(), "/home");
  rig.find<Gtk::Button>("sync-banner").clicked();
  EXPECT_EQ(rig.location(), "/more/sync");
  EXPECT_FALSE(canPop(rig.router())) << "gone to, as another branch";
  // This tap starts from /more/sync itself. If the banner pushed its route, a page to pop would
  // appear now.
  rig.find<Gtk::Button>("sync-banner").clicked();
  EXPECT_EQ(rig.location(), "/more/sync");
  EXPECT_FALSE(canPop(rig.router())) << "a second tap does not stack the screen again";
}

TEST_F(SyncBannerTest, WithTheLocalCopyOffNeitherBannerNorBadgeShows) {
  auto* badge = Gtk::make_managed<app::PendingBadge>(rig.container(), "vehicles", "v1");
  column.pack_start(*badge, Gtk::PACK_SHRINK);
  badge->show();
  // The badge depends on a row in the store and the banner on the published status, so both are
  // prepared: a real write for the first, a status set by hand for the second.
  fw::runSync(rig.engine()->writer().update(Json{{"name", "Mine"}}, "/vehicles/v1", "v1", "vehicles"));
  rig.engine()->notifyChanged({"vehicles"});
  publish(statusOf(1, 1));
  // Both are seen on screen first; without this the checks for their absence below could pass on
  // widgets that had never shown.
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("pending-vehicles-v1"); }));
  ASSERT_TRUE(rig.shows("sync-banner"));

  rig.container().read(app::localFirstEnabledProvider.notifier())->set(false);
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.shows("sync-banner") && !rig.shows("pending-vehicles-v1"); }));
  // The provider now yields no engine, so the two widgets have to cope with its absence and not
  // merely with an empty status.
  EXPECT_FALSE(rig.container().read(app::syncEngineProvider));
}

TEST_F(SyncBannerTest, TheBadgeShowsFromTheOfflineWriteUntilTheRunConfirmsIt) {
  rig.putServerRow("vehicles", "v1", Json{{"name", "Old"}}, 1);
  rig.putServerRow("vehicles", "v2", Json{{"name", "Other"}}, 1);
  // Three situations: v1 will be edited, v2 deleted, and v3 has no row in the store at all.
  for (const char* id : {"v1", "v2", "v3"}) {
    auto* badge = Gtk::make_managed<app::PendingBadge>(rig.container(), "vehicles", id);
    column.pack_start(*badge, Gtk::PACK_SHRINK);
  }
  auto* unknown = Gtk::make_managed<app::PendingBadge>(rig.container(), "noSuchScope", "v1");
  column.pack_start(*unknown, Gtk::PACK_SHRINK);
  // show_all would reveal a hidden child, so a badge with nothing to say has to keep itself out of
  // sight even against this call.
  column.show_all();
  SyncUiRig::settle();
  EXPECT_FALSE(rig.shows("pending-vehicles-v1")) << "a server row is not pending, even after show_all";

  // The replies are scripted before the server stops, so they are in place when it comes back.
  rig.on("PATCH", "/vehicles/v1", LoopbackReply::json(200, R"({"id":"v1","name":"Mine","version":2})"));
  rig.on("DELETE", "/vehicles/v2", LoopbackReply::json(204, ""));
  rig.takeServerDown();
  fw::runSync(rig.engine()->writer().update(Json{{"name", "Mine"}}, "/vehicles/v1", "v1", "vehicles"));
  // The row is removed locally but waits for the server to agree, so its badge has to show just as
  // the edited row's does.
  fw::runSync(rig.engine()->writer().remove("/vehicles/v2", "v2", "vehicles"));
  rig.store()->wrote("vehicles");
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.shows("pending-vehicles-v1"); }));
  EXPECT_TRUE(SyncUiRig::until([&] { return rig.shows("pending-vehicles-v2"); })) << "a tombstone counts as pending";
  EXPECT_FALSE(rig.shows("pending-vehicles-v3"));
  EXPECT_FALSE(rig.shows("pending-noSuchScope-v1")) << "ids that fail to load show nothing";
  EXPECT_EQ(chipText(rig.find<Gtk::Box>("pending-vehicles-v1")), "Pending");
  EXPECT_EQ(backgroundOf(rig.find("pending-vehicles-v1")), "#D4AF37@18%");

  // The run that the write started finds no answer: the banner says so.
  ASSERT_TRUE(SyncUiRig::until([&] { return rig.engine()->status().state().offline; }, 40s));
  // Offline is awaited first and the end of the run second; waiting only for syncing to be false
  // could succeed before the run had begun.
  ASSERT_TRUE(SyncUiRig::until([&] { return !rig.engine()->status().state().syncing; }, 40s));
  SyncUiRig::settle();
  EXPECT_EQ(rig.text("sync-banner-text"), "Offline — your changes are kept on this phone · 2 waiting to send");
  EXPECT_EQ(glyph(), fw::ui::lucide::cloudOff);
  EXPECT_TRUE(rig.shows("pending-vehicles-v1"));

  rig.bringServerUp();
  rig.syncNow();
  // Two different outcomes hide the badges: v1 becomes a server row at version 2, while the 204
  // confirms that v2 is gone.
  EXPECT_TRUE(SyncUiRig::until([&] { return !rig.shows("pending-vehicles-v1") && !rig.shows("pending-vehicles-v2"); }));
  EXPECT_EQ(rig.count("PATCH", "/vehicles/v1"), 2u) << "the stalled send, then the one that went through";
  EXPECT_TRUE(rig.outbox().empty());
  EXPECT_FALSE(rig.shows("sync-banner")) << "nothing left to report";
}
