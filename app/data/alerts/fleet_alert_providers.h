#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_feed_query.h"
#include "data/alerts/fleet_alert_repository.h"
#include "data/alerts/fleet_alert_service.h"

namespace app {

// Over apiProvider and localStoreProvider: the local-first repository while the offline
// store is open, the REST one otherwise.
extern const fw::Provider<std::shared_ptr<const FleetAlertRepository>> fleetAlertRepositoryProvider;
extern const fw::Provider<std::shared_ptr<const FleetAlertService>> fleetAlertServiceProvider;

// The families keep one value per key for the container's life. The feed and the alert by
// id reload when the revision of "fleetAlerts" moves, the rules when that of "alertRules"
// does; the catalogue only when invalidated.
extern const fw::FutureProviderFamily<AlertFeedPage, AlertFeedRequest> fleetAlertFeedProvider;
extern const fw::FutureProviderFamily<std::optional<FleetAlertEntry>, std::string> fleetAlertByIdProvider;
extern const fw::FutureProviderFamily<AlertTriggerCatalogue, std::optional<std::string>> fleetAlertTriggersProvider;
extern const fw::FutureProviderFamily<std::vector<AlertRule>, std::optional<std::string>> fleetAlertRulesProvider;

// Whether the user may manage alert rules ("alerts.manage").
extern const fw::Provider<bool> canManageAlertRulesProvider;

}  // namespace app
