// The alerts feature's service and providers over a loopback server: what is sent
// without an organisation, which feed requests share one value, and the reload that a
// queued write's revision brings.
#include <gtest/gtest.h>

#include <async/run_sync.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "components/alerts_bell_sources.h"
#include "data/alerts/fleet_alert_providers.h"

using namespace shared_data;

namespace {

const std::string kFeedPath = "/api/v1/fleet-alerts";

// Joins the ids with a comma after each, so a page holding just "first" reads "first," and an
// empty page gives an empty text.
std::string providerIds(const app::AlertFeedPage& page) {
  std::string ids;
  for (const auto& alert : page.alerts) ids += alert.id + ",";
  return ids;
}

}  // namespace

TEST(FleetAlertProviders, WithoutAnOrganisationNothingIsSent) {
  // A missing organisation and an empty one must behave alike. Each gets a rig of its own, so that
  // the final check covers the three providers for that value alone.
  for (const std::optional<std::string>& org : {std::optional<std::string>(), std::optional<std::string>("")}) {
    DataRig rig;
    rig.withoutStore();
    // The feed settles on a default page instead of failing or staying in the loading state.
    EXPECT_EQ(rig.settled(app::fleetAlertFeedProvider(app::AlertFeedRequest{org, {}})), app::AlertFeedPage());
    EXPECT_TRUE(rig.settled(app::fleetAlertTriggersProvider(org)).triggers.empty());
    EXPECT_TRUE(rig.settled(app::fleetAlertRulesProvider(org)).empty());
    EXPECT_TRUE(rig.server.requests().empty());
  }
}

TEST(FleetAlertProviders, RequestsBuiltAlikeShareOneValue) {
  DataRig rig;
  rig.withoutStore();
  // The replies are handed out in order, so the id in a value tells which request it came from.
  rig.server.on("GET", kFeedPath,
                testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"alerts": [{"id": "first"}]})"),
                                                       LoopbackReply::json(200, R"({"alerts": [{"id": "second"}]})"),
                                                       LoopbackReply::json(200, R"({"alerts": [{"id": "third"}]})")}));
  auto& c = rig.container();
  const app::AlertFeedRequest shown{kOrg, {}};
  std::string latest;
  auto subscription = c.listen(
      app::fleetAlertFeedProvider(shown),
      [&](const auto&, const fw::AsyncValue<app::AlertFeedPage>& next) {
        // A value that is still being reloaded is skipped, so the text changes when a new answer
        // has settled and not while the old one is on show.
        if (next.hasValue() && !next.isLoading()) latest = providerIds(next.requireValue());
      },
      true);
  ASSERT_TRUE(fw::runLoopUntil([&] { return latest == "first,"; }));

  // Another severity makes another request, with its own value, and so takes the second reply.
  const app::AlertFeedRequest critical{kOrg, {app::AlertSeverity::critical, std::nullopt}};
  EXPECT_EQ(providerIds(rig.settled(app::fleetAlertFeedProvider(critical))), "second,");
  ASSERT_EQ(rig.requestsTo("GET", kFeedPath).size(), 2u);
  EXPECT_EQ(rig.requestsTo("GET", kFeedPath)[1].rawQuery, "orgId=org-1&limit=100&severity=critical");

  // Built separately but with equal contents. Invalidating through it must reach the provider
  // listened to above, which shows that requests are matched by value; compared by identity,
  // "third," would never arrive.
  const app::AlertFeedRequest builtElsewhere{std::string("org-1"), app::AlertFeedQuery{}};
  c.invalidate(app::fleetAlertFeedProvider(builtElsewhere));
  ASSERT_TRUE(fw::runLoopUntil([&] { return latest == "third,"; }));
  EXPECT_EQ(rig.requestsTo("GET", kFeedPath).size(), 3u) << "the filtered page is not reloaded";
}

TEST(FleetAlertProviders, AQueuedAcknowledgeReloadsTheFeedAndTheAlert) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.markReady("fleetAlerts");
  rig.putServerRow("fleetAlerts", Json{{"id", "a1"}, {"version", 1}, {"status", "open"}, {"occurredAt", "2026"}});
  auto& c = rig.container();
  // Both start as resolved, a status this test never expects, so the open seen below must have
  // come through the listeners.
  app::AlertStatus feedStatus = app::AlertStatus::resolved;
  app::AlertStatus alertStatus = app::AlertStatus::resolved;
  auto feed = c.listen(
      app::fleetAlertFeedProvider(app::AlertFeedRequest{kOrg, {}}),
      [&](const auto&, const fw::AsyncValue<app::AlertFeedPage>& next) {
        // The list is checked for being empty before its first alert is read, since the feed may
        // settle without rows.
        if (next.hasValue() && !next.isLoading() && !next.requireValue().alerts.empty())
          feedStatus = next.requireValue().alerts[0].status;
      },
      true);
  auto alert = c.listen(
      app::fleetAlertByIdProvider(std::string("a1")),
      [&](const auto&, const fw::AsyncValue<std::optional<app::FleetAlertEntry>>& next) {
        if (next.hasValue() && !next.isLoading() && next.requireValue()) alertStatus = next.requireValue()->status;
      },
      true);
  // Both values have to be loaded before the write, or the change after it would not prove a
  // reload.
  ASSERT_TRUE(
      fw::runLoopUntil([&] { return feedStatus == app::AlertStatus::open && alertStatus == app::AlertStatus::open; }));

  auto repository = c.read(app::fleetAlertRepositoryProvider);
  // The rig is offline, so the acknowledge is queued on the device. Nothing is invalidated by
  // hand: the feed and the single alert must both follow by themselves.
  rig.run(repository->acknowledge("a1"));
  EXPECT_TRUE(fw::runLoopUntil(
      [&] { return feedStatus == app::AlertStatus::acknowledged && alertStatus == app::AlertStatus::acknowledged; }));
}

TEST(FleetAlertProviders, TheBellCountsOpenFleetAlertsAndUnreadNotifications) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", kFeedPath, LoopbackReply::json(200, R"({"alerts": [
      {"id": "open"}, {"id": "seen", "acknowledgedAt": "2026-01-01T00:00:00Z"}, {"id": "done", "status": "resolved"},
      {"id": "empty-ack", "acknowledgedAt": ""}, {"id": "ack-status", "status": "acknowledged"}]})"));
  // Two of the four are counted: 1 has no read time and 3 has a null one. The empty read time of 2
  // counts as read, and 4 is not one of the kinds kept.
  rig.server.on("GET", "/api/v1/communication/notifications", LoopbackReply::json(200, R"({"notifications": [
      {"id": 1, "type": "security.login"}, {"id": 2, "type": "security.login", "readAt": ""},
      {"id": 3, "type": "security.login", "readAt": null}, {"id": 4, "type": "message.created"}]})"));
  EXPECT_EQ(rig.settled(app::openFleetAlertFeedCountProvider(kOrg)), 3);
  EXPECT_EQ(rig.settled(app::unreadAppNotificationsCountProvider(std::optional<std::string>(kOrg))), 2);
  ASSERT_EQ(rig.requestsTo("GET", kFeedPath).size(), 1u);
  // The bell asks with the same query as the unfiltered feed, so its number is worked out from the
  // alerts received and not by a filter on the server.
  EXPECT_EQ(rig.requestsTo("GET", kFeedPath)[0].rawQuery, "orgId=org-1&limit=100");

  DataRig failing;
  failing.withoutStore();
  failing.server.on("GET", kFeedPath, LoopbackReply::json(500, "{}"));
  // A failed feed gives a failed count. A zero in its place would look as if no alert were open.
  EXPECT_TRUE(failing.failureOf(app::openFleetAlertFeedCountProvider(kOrg)));
}

TEST(FleetAlertProviders, AnOfflineAcknowledgeLowersTheBellsCount) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.markReady("fleetAlerts");
  for (const char* id : {"a1", "a2"})
    rig.putServerRow("fleetAlerts", Json{{"id", id}, {"version", 1}, {"status", "open"}, {"occurredAt", "2026"}});
  auto& c = rig.container();
  // Starts at a value that no count can have, so a 2 or a 1 must have come from the provider.
  int count = -1;
  auto bell = c.listen(
      app::openFleetAlertFeedCountProvider(kOrg),
      [&](const auto&, const fw::AsyncValue<int>& next) {
        if (next.hasValue() && !next.isLoading()) count = next.requireValue();
      },
      true);
  ASSERT_TRUE(fw::runLoopUntil([&] { return count == 2; }));
  auto repository = c.read(app::fleetAlertRepositoryProvider);
  // One of the two open alerts is acknowledged while offline, so the count has to fall from 2 to 1
  // without an answer from the server.
  rig.run(repository->acknowledge("a2"));
  EXPECT_TRUE(fw::runLoopUntil([&] { return count == 1; })) << count;
  // The write is still waiting in the outbox, which shows that the lower count did not depend on
  // its being sent.
  EXPECT_EQ(rig.outboxCount(), 1);
}
