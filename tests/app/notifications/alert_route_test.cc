/*
 * Checks how notification data turns into an in-app route, when answering a call from a
 * notification leaves its id behind, and how renewal targets and assistant routes are read. The
 * route cases are string maps that pass through both alertRouteFor and alertTapRoute, with a
 * PendingCallAnswer beside them to catch that side effect. The stored assistant route takes a
 * longer path: it is saved through SessionStorage into a fake secret store, taken out a single
 * time and then checked by assistantHandoffRoute.
 */
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>

#include "base/session/session_storage.h"
#include "features/notifications/alert_route.h"
#include "data/notifications/renew_target.h"

namespace {

using app::NotificationData;

// A route of nullopt means that the data leads to no screen, which is a different result from
// falling back to "/more/alerts".
struct RouteCase {
  const char* name;
  NotificationData data;
  std::optional<std::string> route;
};

// Ids are trimmed first and then encoded for their place. In a path " a b " becomes "a%20b", while
// in a query " v 9 " becomes "v+9". An id of blanks only counts as missing.
TEST(AlertRouteTest, RulesInTheirOrder) {
  // An earlier rule wins over a later one. "message.deleted" with an alertId gives no route,
  // although "gps.geofence" with an alertId opens that alert. An empty type still leads to the
  // alerts list, whereas data without any type gives nothing.
  const std::vector<RouteCase> cases = {
      {"chat with id", {{"type", "message.created"}, {"conversationId", " a b "}}, "/chat/a%20b"},
      {"chat without id", {{"type", "message.created"}, {"conversationId", "  "}}, "/chat"},
      {"chat id with slash", {{"type", "message.created"}, {"conversationId", "a/b"}}, "/chat/a%2Fb"},
      {"agreement", {{"type", "call.agreement.review"}, {"callId", " c 1 "}}, "/calls/c%201/agreement"},
      {"agreement without id", {{"type", "call.agreement.review"}}, "/more/alerts"},
      {"incoming call", {{"type", "call.incoming"}, {"callId", "c&1"}}, "/call?id=c%261"},
      {"incoming call without id", {{"type", "call.incoming"}}, "/call"},
      {"only a call id", {{"callId", "x y"}}, "/call?id=x+y"},
      {"other message type", {{"type", "message.deleted"}, {"alertId", "a"}}, std::nullopt},
      {"talk", {{"type", "talk.joined"}}, std::nullopt},
      {"bubble", {{"type", "bubble.opened"}}, std::nullopt},
      {"emergency", {{"type", "emergency.sos"}, {"alertId", "1"}}, std::nullopt},
      {"client", {{"type", "client.order"}}, std::nullopt},
      {"purchasing", {{"type", "purchasing.request"}}, std::nullopt},
      {"maintenance", {{"type", "maintenance.due"}}, std::nullopt},
      {"message id", {{"type", "fleet.fuel"}, {"messageId", "m1"}, {"alertId", "a1"}}, std::nullopt},
      {"planning with order", {{"type", "planning.request.created"}, {"orderId", " o/1 "}}, "/more/plan/o%2F1"},
      {"planning without order", {{"type", "planning.request.updated"}}, "/more/plan"},
      {"renewal",
       {{"type", "doc.expiring"}, {"action", "renew"}, {"entityType", "vehicle"}, {"entityId", " v 1 "},
        {"documentType", "insurance"}, {"documentId", "d1"}},
       "/more/papers/renew?entityType=vehicle&entityId=v+1&documentType=insurance&documentId=d1"},
      {"renewal without target", {{"type", "doc.expiring"}, {"action", "renew"}, {"entityType", "truck"}},
       "/more/alerts"},
      {"submitted paper names no renewal", {{"type", "staff_paper.submitted"}, {"action", "renew"},
                                            {"entityType", "driver"}, {"entityId", "d"}, {"documentType", "licence"}},
       "/more/papers"},
      {"access request", {{"type", "admin.access_request.created"}}, "/more/new-people"},
      {"paper decided", {{"type", "staff_paper.decided"}}, "/more/profile"},
      {"security", {{"type", "security.new_login"}}, "/more/profile"},
      {"overspeed", {{"eventType", "vehicle.overspeed"}, {"vehicleId", " v 9 "}}, "/map?vehicle=v+9"},
      {"overspeed without vehicle", {{"eventType", "vehicle.overspeed"}, {"vehicleId", " "}}, std::nullopt},
      {"alert id", {{"type", "gps.geofence"}, {"alertId", "x y"}}, "/more/alerts?alertId=x+y"},
      {"empty type", {{"type", ""}}, "/more/alerts"},
      {"nothing known", {{"title", "hello"}}, std::nullopt},
  };
  // Each case gets its own holder, so a call id left by one case cannot show up in the next. No
  // case here has a callAction, so the holder must stay empty even for incoming calls.
  for (const auto& c : cases) {
    app::PendingCallAnswer pending(std::nullopt);
    EXPECT_EQ(app::alertRouteFor(c.data, &pending), c.route) << c.name;
    EXPECT_EQ(app::alertTapRoute(c.data, &pending), c.route) << c.name;
    EXPECT_FALSE(pending.state()) << c.name;
  }
}

TEST(AlertRouteTest, AnsweringFromTheNotificationLeavesTheCallId) {
  // The trimmed id goes both into the route and into the holder: " c7 " arrives as "c7" in each.
  app::PendingCallAnswer pending(std::nullopt);
  EXPECT_EQ(app::alertTapRoute({{"callId", " c7 "}, {"callAction", "answer"}}, &pending), "/call?id=c7");
  EXPECT_EQ(pending.state(), "c7");

  // The holder stays empty when an answer names no call and when the action is "decline", yet a
  // route is returned in both cases.
  app::PendingCallAnswer untouched(std::nullopt);
  EXPECT_EQ(app::alertRouteFor({{"type", "call.incoming"}, {"callAction", "answer"}}, &untouched), "/call");
  EXPECT_FALSE(untouched.state());
  EXPECT_EQ(app::alertRouteFor({{"callId", "c8"}, {"callAction", "decline"}}, &untouched), "/call?id=c8");
  EXPECT_FALSE(untouched.state());
}

TEST(AlertRouteTest, RenewTargetsNeedAKnownEntityAndShortKeys) {
  const std::string long65(65, 'x');
  // The length limit counts characters, not bytes: 64 two-byte letters pass, while 65 ASCII
  // letters are refused.
  const std::string arabic64 = [] {
    std::string s;
    for (int i = 0; i < 64; ++i) s += "ب";  // 64 characters, 128 bytes
    return s;
  }();
  EXPECT_TRUE(app::RenewTarget::fromParams({{"entityType", "driver"}, {"entityId", arabic64}, {"documentType", "x"}}));
  EXPECT_FALSE(app::RenewTarget::fromParams({{"entityType", "driver"}, {"entityId", long65}, {"documentType", "x"}}));
  // A blank documentType counts as missing, and the entity type is compared with its case, so
  // "Vehicle" is refused.
  EXPECT_FALSE(app::RenewTarget::fromParams({{"entityType", "driver"}, {"entityId", "1"}, {"documentType", " "}}));
  EXPECT_FALSE(app::RenewTarget::fromParams({{"entityType", "Vehicle"}, {"entityId", "1"}, {"documentType", "x"}}));
  // The documentId is optional. A blank one does not refuse the target, it is read as absent and
  // left out of the route.
  const auto target = app::RenewTarget::fromParams({{"entityType", "vehicle"}, {"entityId", "1"}, {"documentType", "x"},
                                                    {"documentId", "  "}});
  ASSERT_TRUE(target);
  EXPECT_FALSE(target->documentId);
  EXPECT_EQ(target->route(), "/more/papers/renew?entityType=vehicle&entityId=1&documentType=x");
}

// Surrounding blanks and line breaks are trimmed, and a query is kept in the result. A route
// without a leading slash, or one that matches no declared screen, gives nullopt.
TEST(AssistantHandoffTest, RouteMustBeAbsoluteAndDeclared) {
  EXPECT_EQ(app::assistantHandoffRoute("  /more \n"), "/more");
  EXPECT_EQ(app::assistantHandoffRoute("/more/alerts?alertId=4"), "/more/alerts?alertId=4");
  EXPECT_EQ(app::assistantHandoffRoute("more/alerts"), std::nullopt);
  EXPECT_EQ(app::assistantHandoffRoute("/no/such/screen"), std::nullopt);
  EXPECT_EQ(app::assistantHandoffRoute(""), std::nullopt);
}

TEST(AssistantHandoffTest, StoredRouteIsTakenOnce) {
  engine::Messenger messenger;
  testsupport::FakeSecretStore store(messenger);
  app::SessionStorage storage{fw::SecretStorageClient(messenger)};
  fw::runSync(storage.saveAssistantRoute(" /more/alerts "));
  const auto first = fw::runSync(storage.takeAssistantRoute());
  ASSERT_TRUE(first);
  EXPECT_EQ(app::assistantHandoffRoute(*first), "/more/alerts");
  // Taking the route also deletes its entry, so the same handoff cannot open its screen a second
  // time.
  EXPECT_EQ(fw::runSync(storage.takeAssistantRoute()), std::nullopt);
  EXPECT_FALSE(store.values.contains(app::SessionStorage::kAssistantRoute));
}

}  // namespace
