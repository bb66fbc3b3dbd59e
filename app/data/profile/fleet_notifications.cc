/*
 * Reads, compares and writes which fleet events are pushed to the account, and maps event and
 * sound names to label keys. Loading turns the answer into a map; saving turns a map back into a
 * complete list of the offered events. Reading, comparing and sending share one rule, that an
 * event missing from the map is on, so a map with gaps and a filled one mean the same.
 */
#include "data/profile/fleet_notifications.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "data/profile/org_scoped_fetch.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kPath = "/profile/notifications";

// An empty id is treated like no id, so the body never carries an empty "orgId".
bool present(const std::optional<std::string>& orgId) { return orgId && !orgId->empty(); }

}  // namespace

std::string_view eventLabelKey(std::string_view eventType) {
  // Holds more than the events offered in the settings: "critical" and "access_request" have
  // labels here but are not in kFleetEventTypes. Names must match whole; "geofence" alone gets the
  // default.
  static constexpr std::pair<std::string_view, std::string_view> kLabels[]{
      {"critical", "ntChanCritical"},
      {"vehicle.overspeed", "ntChanOverspeed"},
      {"geofence.exit", "ntChanGeofenceExit"},
      {"geofence.enter", "ntChanGeofenceEnter"},
      {"vehicle.device_offline", "ntChanOffline"},
      {"vehicle.document_expiring", "ntChanDocumentExpiring"},
      {"driver.license_expiring", "ntChanLicenseExpiring"},
      {"access_request", "ntChanAccessRequest"}};
  for (const auto& [type, key] : kLabels)
    if (type == eventType) return key;
  return "ntChanDefault";
}

std::string_view soundLabelKey(std::string_view sound) {
  static constexpr std::pair<std::string_view, std::string_view> kLabels[]{
      {"ruruzidi_alert_emergency", "ntSoundEmergency"},
      {"ruruzidi_alert_request", "ntSoundKnock"},
      {"ruruzidi_alert_reminder", "ntSoundReminder"},
      {"ruruzidi_alert_sweep", "ntSoundSweep"},
      {"silent", "ntSoundSilent"}};
  for (const auto& [name, key] : kLabels)
    if (name == sound) return key;
  // "ruruzidi_alert_default" has no row above and gets its label here, together with unknown
  // names.
  return "ntSoundChime";
}

bool fleetPushEnabled(const FleetPushes& pushes, std::string_view event) {
  // A lookup with find leaves the map as it is, and the map's transparent comparison lets a
  // string_view be searched without building a string.
  const auto found = pushes.find(event);
  return found == pushes.end() || found->second;
}

FleetPushes readFleetPushes(const fw::Json& answer) {
  FleetPushes pushes;
  const fw::Json* list = fw::json::member(answer, "subscriptions");
  for (const fw::Json& subscription : fw::json::objectsOf(list)) {
    const fw::Json* channel = fw::json::member(subscription, "deliveryChannel");
    // The kind is tested before get, which throws on a value that is not a string; such a
    // subscription is skipped instead.
    if (!channel || !channel->is_string() || channel->get<std::string>() != "push") continue;
    const fw::Json* enabled = fw::json::member(subscription, "enabled");
    // Only a JSON false turns an event off: a missing "enabled", null or the text "false" leaves
    // it on. When an event type occurs twice, the later entry wins.
    pushes[fw::json::text(subscription, "eventType")] = !(enabled && enabled->is_boolean() && !enabled->get<bool>());
  }
  return pushes;
}

bool fleetPushesDiffer(const FleetPushes& edited, const FleetPushes& saved) {
  // Compares meanings rather than maps: an empty map equals one holding true for "geofence.exit",
  // but differs from one holding false. Entries for events outside the six are ignored.
  for (std::string_view event : kFleetEventTypes)
    if (fleetPushEnabled(edited, event) != fleetPushEnabled(saved, event)) return true;
  return false;
}

fw::Json fleetPushesBody(const std::optional<std::string>& orgId, const FleetPushes& pushes) {
  fw::Json body = fw::Json::object();
  if (present(orgId)) body["orgId"] = *orgId;
  fw::Json subscriptions = fw::Json::array();
  // Walks the fixed list and not the map, so six entries go out even for an empty map, and map
  // entries for other events are not sent.
  for (std::string_view event : kFleetEventTypes) {
    fw::Json one = fw::Json::object();
    one["eventType"] = std::string(event);
    one["deliveryChannel"] = "push";
    one["enabled"] = fleetPushEnabled(pushes, event);
    subscriptions.push_back(std::move(one));
  }
  body["subscriptions"] = std::move(subscriptions);
  return body;
}

fw::Task<FleetPushes> loadFleetPushes(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                      fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = fetchOrgScoped(std::move(api), kPath, std::move(orgId), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return readFleetPushes(answer);
}

fw::Task<void> saveFleetPushes(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId, FleetPushes pushes,
                               fw::Cancellable cancellable) {
  fw::Task<void> sending =
      wire::fetchNothing(std::move(api), fw::HttpRequest::put(kPath, fw::HttpBody::json(fleetPushesBody(orgId, pushes))),
                         std::move(cancellable));
  co_await std::move(sending);
}

}  // namespace app
