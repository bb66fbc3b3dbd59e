// The fleet alerts screen under Xvfb over a loopback backend: the alert a tap names,
// the filters and their cached pages, the count line, the add button and the cards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/alerts/fleet_alerts_screen.h"
#include "app/alerts/alert_screens_rig.h"
#include "data/sync/sync_providers.h"

using alertstest::AlertRig;

namespace {

// Lacks "alerts.manage", so this set also serves as the non-manager side of the add button test.
const std::vector<std::string> kWatcher = {"alerts.read", "alerts.acknowledge"};

// Builds count open alerts with ids f0 to f(count-1) and appends extra, when given, as one more
// row. The total is passed through untouched, so a page can hold fewer rows than it claims:
// feedOf(0, 1, extra) holds one row, feedOf(100, 250) holds 100 of 250.
std::string feedOf(int count, int total, const std::string& extra = "") {
  nlohmann::json alerts = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    alerts.push_back({{"id", "f" + std::to_string(i)}, {"title", "Alert " + std::to_string(i)}, {"status", "open"}});
  if (!extra.empty()) alerts.push_back(nlohmann::json::parse(extra));
  return nlohmann::json{{"alerts", alerts}, {"total", total}, {"page", 1}, {"limit", 100}}.dump();
}

// The screen is a managed widget, so its parent widget destroys it. A test uses the reference
// while the screen is up and never deletes it.
app::FleetAlertsScreen& openScreen(AlertRig& rig, std::optional<std::string> alertId = std::nullopt) {
  return rig.show(*Gtk::make_managed<app::FleetAlertsScreen>(rig.container(), *rig.router, std::move(alertId)));
}

std::size_t cardCount(AlertRig& rig) {
  std::size_t count = 0;
  // The longer prefix matters: names such as "alert-card-title" also begin with "alert-card-" and
  // would inflate the count.
  for (const std::string& name : rig.shownUnder("alert-card-open-")) count += name.empty() ? 0 : 1;
  return count;
}

}  // namespace

TEST(FleetAlertsScreen, TheTappedAlertOpensOnceAfterTheFirstFrame) {
  AlertRig rig(kWatcher);
  rig.answer("GET", "/fleet-alerts", 200, feedOf(1, 1));
  rig.answer("GET", "/fleet-alerts/A", 200, R"({"alert": {"id": "A", "title": "Alert A"}})");
  rig.answer("GET", "/fleet-alerts/B", 200, R"({"alert": {"id": "B", "title": "Alert B"}})");
  {
    // An empty string is not the same as no id: the optional holds a value, yet that value names
    // no alert. The wait for a card and the pump give a sheet time to appear before its absence is
    // checked.
    auto& screen = openScreen(rig, std::string(""));
    ASSERT_TRUE(rig.waitShown("alert-card-f0"));
    ui_test::pumpPending();
    EXPECT_EQ(rig.host.openModals(), 0) << "an empty id opens nothing";
    (void)screen;
  }
  auto& screen = openScreen(rig, std::string("A"));
  // This must stay directly after openScreen. A pump or a wait in between would let the first
  // frame pass and the sheet open.
  EXPECT_EQ(rig.host.openModals(), 0) << "not before the first frame";
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("ops-sheet-title") == "Alert A"; }));
  EXPECT_EQ(rig.host.openModals(), 1);
  rig.host.topModal()->close();
  ui_test::pumpPending();

  screen.setAlertId(std::string("B"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("ops-sheet-title") == "Alert B"; }));
  // Closed before the same id is set again, so that a count of 0 below can only mean that the
  // repeat opened nothing.
  rig.host.topModal()->close();
  ui_test::pumpPending();
  screen.setAlertId(std::string("B"));
  ui_test::pumpPending();
  EXPECT_EQ(rig.host.openModals(), 0) << "the same id again opens nothing";
  EXPECT_EQ(rig.sent("GET", "/fleet-alerts/A").size(), 1u);
}

TEST(FleetAlertsScreen, TheCountLineShowsOnlyWhenThePageHoldsLessThanTheTotal) {
  // With 100 rows on the page, a total of 250 is larger and gives the line, while a total of 100
  // is fully shown and gives none. A hidden line is read as an empty string.
  for (const auto& [total, line] : std::vector<std::pair<int, std::string>>{{250, "100 / 250"}, {100, ""}}) {
    AlertRig rig(kWatcher);
    rig.answer("GET", "/fleet-alerts", 200, feedOf(100, total));
    openScreen(rig);
    // f99 is the last of the 100 generated alerts, so waiting for it keeps the count from being
    // taken on a half-filled list.
    ASSERT_TRUE(rig.waitShown("alert-card-f99"));
    EXPECT_EQ(cardCount(rig), 100u);
    EXPECT_EQ(rig.shows("alert-feed-count") ? rig.text("alert-feed-count") : std::string(), line) << total;
  }
}

TEST(FleetAlertsScreen, AValueChipTappedAgainStaysAndAFilterComesBackCached) {
  AlertRig rig(kWatcher);
  rig.answer("GET", "/fleet-alerts", 200, feedOf(2, 2));
  auto& screen = openScreen(rig);
  ASSERT_TRUE(rig.waitShown("alert-card-f0"));
  ASSERT_TRUE(rig.press("alert-feed-sev-warning"));
  EXPECT_EQ(screen.query().severity, app::AlertSeverity::warning);
  ASSERT_TRUE(rig.waitShown("alert-card-f0"));
  ASSERT_TRUE(rig.press("alert-feed-sev-warning"));
  EXPECT_EQ(screen.query().severity, app::AlertSeverity::warning) << "a value chip is never switched off";
  ASSERT_TRUE(rig.press("alert-feed-status-open"));
  EXPECT_EQ(screen.query().status, app::AlertStatus::open);
  // Only the severity is cleared here. The status stays open, which is why the fourth request
  // carries a status and no severity.
  ASSERT_TRUE(rig.press("alert-feed-sev-all"));
  EXPECT_EQ(screen.query().severity, std::nullopt);
  ASSERT_TRUE(rig.press("alert-feed-status-all"));
  ASSERT_TRUE(rig.waitShown("alert-card-f0"));
  // Five different taps change the query or repeat it, but the repeated warning tap sends nothing,
  // and clearing the status leads back to the unfiltered query already answered at the start.
  const auto feeds = rig.sent("GET", "/fleet-alerts");
  ASSERT_EQ(feeds.size(), 4u) << "all, warning, warning and open, open; then all again from the cache";
  EXPECT_EQ(feeds[1].rawQuery, "orgId=o1&limit=100&severity=warning");
  EXPECT_EQ(feeds[2].rawQuery, "orgId=o1&limit=100&severity=warning&status=open");
  EXPECT_EQ(feeds[3].rawQuery, "orgId=o1&limit=100&status=open");
  EXPECT_FALSE(rig.shows("live-loading"));
}

TEST(FleetAlertsScreen, TheAddButtonOnlyOnTheRulesTabForAManager) {
  for (const bool manager : {true, false}) {
    // Both members may read alerts, so the right to manage them decides whether the button
    // appears.
    AlertRig rig(manager ? std::vector<std::string>{"alerts.read", "alerts.manage"} : kWatcher);
    rig.answer("GET", "/fleet-alerts", 200, feedOf(1, 1));
    rig.answer("GET", "/fleet-alert-rules", 200, R"({"rules": []})");
    rig.answer("GET", "/fleet-alert-triggers", 200, R"({"triggers": []})");
    auto& screen = openScreen(rig);
    ASSERT_TRUE(rig.waitShown("alert-card-f0"));
    EXPECT_FALSE(rig.shows("fleet-alerts-add"));
    screen.tabs().setSelected(1);
    ASSERT_TRUE(rig.waitShown("alert-rules-tab"));
    // Pending work is run first, otherwise a button that was merely late would pass as hidden for
    // the watcher.
    ui_test::pumpPending();
    EXPECT_EQ(rig.shows("fleet-alerts-add"), manager);
    if (manager) {
      ASSERT_TRUE(rig.press("fleet-alerts-add"));
      EXPECT_TRUE(rig.waitFor([&] { return rig.text("ops-sheet-title") == "New rule"; }));
    }
  }
}

TEST(FleetAlertsScreen, CardsReadTheirTitleAndTheirPendingWrite) {
  AlertRig rig(kWatcher);
  // Set before the screen opens, so the card is marked as pending from its first load.
  rig.pending["fleetAlerts"] = {"untitled"};
  rig.answer("GET", "/fleet-alerts", 200,
             feedOf(0, 1, R"({"id": "untitled", "title": "", "status": "acknowledged", "severity": "critical"})"));
  openScreen(rig);
  ASSERT_TRUE(rig.waitShown("alert-card-untitled"));
  // The stored title is empty, so the card falls back to a general title instead of showing a
  // blank line.
  EXPECT_EQ(rig.textIn("alert-card-untitled", "alert-card-title"), "Fleet alerts");
  EXPECT_EQ(rig.textIn("alert-card-untitled", "alert-card-details"), "");
  EXPECT_TRUE(rig.waitShown("pending-fleetAlerts-untitled"));
  rig.pending["fleetAlerts"].clear();
  // Emptying the set is followed by an invalidation, so that the provider computes the pending ids
  // anew and the mark can go.
  rig.container().invalidate(app::pendingRowIdsProvider);
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("pending-fleetAlerts-untitled"); })) << "gone once it is sent";
  ASSERT_TRUE(rig.press("alert-card-open-untitled"));
  EXPECT_TRUE(rig.waitShown("alert-detail-sheet"));
}

TEST(FleetAlertsScreen, WithoutAnOrganisationTheBodySaysSo) {
  // The member has the right to manage, so the missing add button below is due to the missing
  // organisation and not to the rights.
  AlertRig rig({"alerts.read", "alerts.manage"}, "en", std::nullopt);
  auto& screen = openScreen(rig);
  ASSERT_TRUE(rig.waitShown("live-empty"));
  EXPECT_EQ(rig.text("live-empty-message"), "No organizations found for this account.");
  screen.tabs().setSelected(1);
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("fleet-alerts-add"));
  EXPECT_TRUE(rig.h.server.requests().empty());
}
