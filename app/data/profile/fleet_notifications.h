#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <json/json.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class KavriApi;

// Which fleet events reach the account as push notifications, per organisation: a map
// from event type to whether it is on. An event the map does not hold counts as on.
using FleetPushes = std::map<std::string, bool, std::less<>>;

// The six fleet events the settings offer, in the order they are shown and sent.
inline constexpr std::array<std::string_view, 6> kFleetEventTypes{
    "vehicle.overspeed",      "geofence.exit",
    "geofence.enter",         "vehicle.device_offline",
    "vehicle.document_expiring", "driver.license_expiring"};

// The six sound names a channel may take, in the order the sound sheet lists them.
inline constexpr std::array<std::string_view, 6> kChannelSoundNames{
    "ruruzidi_alert_default", "ruruzidi_alert_emergency", "ruruzidi_alert_request",
    "ruruzidi_alert_reminder", "ruruzidi_alert_sweep",    "silent"};

// The translation key of an event type's label ("ntChanDefault" for one not known).
std::string_view eventLabelKey(std::string_view eventType);
// The translation key of a sound name's label ("ntSoundChime" for one not known).
std::string_view soundLabelKey(std::string_view sound);

// Whether `event` is on in `pushes`: on unless the map holds false for it.
bool fleetPushEnabled(const FleetPushes& pushes, std::string_view event);

// The push subscriptions of an answer of GET "/profile/notifications": every object of
// its "subscriptions" list whose "deliveryChannel" is "push" sets its "eventType" (as
// text) to false only when "enabled" is the JSON false, else to true. Other channels, and
// anything that is not a list or an object, are left out.
FleetPushes readFleetPushes(const fw::Json& answer);

// Whether the two differ for one of the six events, a missing event counting as on on
// both sides.
bool fleetPushesDiffer(const FleetPushes& edited, const FleetPushes& saved);

// The body of the PUT: "orgId" only when it is given and not empty, then "subscriptions",
// one object per event of kFleetEventTypes in order with "eventType", "deliveryChannel"
// "push" and "enabled".
fw::Json fleetPushesBody(const std::optional<std::string>& orgId, const FleetPushes& pushes);

// GET "/profile/notifications", with the query "orgId" when given and not empty; the
// HTTP client's failures unchanged.
fw::Task<FleetPushes> loadFleetPushes(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                      fw::Cancellable cancellable = {});
// PUT "/profile/notifications" with fleetPushesBody; the answer is not read.
fw::Task<void> saveFleetPushes(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId, FleetPushes pushes,
                               fw::Cancellable cancellable = {});

}  // namespace app
