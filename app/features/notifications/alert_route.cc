/*
 * Turns a notification's data into a route inside the application. alertRouteFor tries its rules
 * from the most specific to the most general, and laterRules holds the tail of that list, so the
 * order of the tests decides the result. alertTapRoute and assistantHandoffRoute then keep a route
 * only if the running profile allows its path.
 */
#include "features/notifications/alert_route.h"

#include <http/url_encoding.h>

#include <array>

#include "base/api/record_route.h"
#include "data/notifications/renew_target.h"
#include "navigation/router/route_permissions.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// Notifications of these kinds open nothing of their own: their screens are reached from
// the feeds that show them.
constexpr std::array<std::string_view, 7> kSilentPrefixes = {"bubble.", "talk",        "message.",    "emergency.",
                                                             "client.", "purchasing.", "maintenance."};

// "/map?vehicle=7" gives "/map"; without "?" or "#" find_first_of returns npos and substr keeps
// the whole route.
std::string pathOf(const std::string& route) { return route.substr(0, route.find_first_of("?#")); }

bool allowed(const std::string& route) { return appAllowsRoute(pathOf(route)); }

// The record's page under `base`, or `base` itself when there is no id that can be opened.
std::string withId(const char* base, const std::string& id) {
  const std::string record = recordRoute(std::string(base) + "/", id);
  return record.empty() ? std::string(base) : record;
}

bool silentType(const std::string& type) {
  // These are plain prefix tests: "talk" also matches the bare word, while "client." needs the
  // dot.
  for (auto prefix : kSilentPrefixes)
    if (type.starts_with(prefix)) return true;
  return false;
}

std::optional<std::string> callRoute(const NotificationData& data, const std::string& callId,
                                     PendingCallAnswer* pendingAnswer) {
  if (callId.empty()) return "/call";
  // pendingAnswer may be null; the call page is then opened without recording the answer.
  if (dataValue(data, "callAction") == "answer" && pendingAnswer) pendingAnswer->set(callId);
  return "/call?id=" + fw::encodeQueryComponent(callId);
}

std::optional<std::string> laterRules(const NotificationData& data, const std::string& type) {
  if (type == "admin.access_request.created") return "/more/new-people";
  if (type == "staff_paper.submitted") return "/more/papers";
  if (type == "staff_paper.decided" || type.starts_with("security.")) return "/more/profile";
  const std::string vehicleId = fw::trimmedText(dataValue(data, "vehicleId"));
  // An overspeed event without a vehicle id falls through to the alert rules below.
  if (dataValue(data, "eventType") == "vehicle.overspeed" && !vehicleId.empty())
    return "/map?vehicle=" + fw::encodeQueryComponent(vehicleId);
  if (const std::string alertId = dataValue(data, "alertId"); !alertId.empty())
    return "/more/alerts?alertId=" + fw::encodeQueryComponent(alertId);
  // Tests for the key, not its text: unmatched data with a type of whatever value opens the alerts
  // list, and data without one opens nothing.
  if (data.contains("type")) return "/more/alerts";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> alertRouteFor(const NotificationData& data, PendingCallAnswer* pendingAnswer) {
  const std::string type = dataValue(data, "type");
  // Has to precede silentType, whose "message." prefix would otherwise drop this kind.
  if (type == "message.created") return withId("/chat", fw::trimmedText(dataValue(data, "conversationId")));
  const std::string callId = fw::trimmedText(dataValue(data, "callId"));
  // When no agreement route can be made, a call id that is present still leads to the call page
  // through the next rule.
  if (type == "call.agreement.review")
    if (std::string agreement = recordRoute("/calls/", callId, "/agreement"); !agreement.empty()) return agreement;
  if (type == "call.incoming" || !callId.empty()) return callRoute(data, callId, pendingAnswer);
  if (silentType(type) || !dataValue(data, "messageId").empty()) return std::nullopt;
  if (type.starts_with("planning.request.")) return withId("/more/plan", fw::trimmedText(dataValue(data, "orderId")));
  // A renewal without a target is not dropped; it goes on to laterRules.
  if (dataValue(data, "action") == "renew")
    if (auto target = renewTargetFromPush(data)) return target->route();
  return laterRules(data, type);
}

std::optional<std::string> alertTapRoute(const NotificationData& data, PendingCallAnswer* pendingAnswer) {
  auto route = alertRouteFor(data, pendingAnswer);
  if (!route || !allowed(*route)) return std::nullopt;
  return route;
}

std::optional<std::string> assistantHandoffRoute(std::string_view text) {
  std::string route = fw::trimmedText(text);
  // Only the path is checked, but the query is kept: " /map?vehicle=7 " comes back as
  // "/map?vehicle=7" if "/map" is allowed.
  if (!route.starts_with("/") || !allowed(route)) return std::nullopt;
  return route;
}

}  // namespace app
