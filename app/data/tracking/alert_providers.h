#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/tracking/alerts_page.h"
#include "data/tracking/alerts_page_key.h"
#include "data/alerts/fleet_alert.h"
#include "data/alerts/gps_alert_ref.h"

namespace app {

// One page of an organisation's alerts; every page is a member of its own, cached until
// invalidated. Screens read the next page with the previous page's cursor while hasMore.
// Without an organisation: the empty page, and nothing is sent.
extern const fw::FutureProviderFamily<AlertsPage, AlertsPageKey> alertsPageProvider;

// The alerts of the first page; recomputed whenever that page is.
extern const fw::FutureProviderFamily<std::vector<FleetAlert>, std::optional<std::string>> alertsProvider;

// One alert by id: none when the server does not know it (404). Without a connection,
// the alert of the organisation's first page with that id, when it is there; otherwise
// the failure of the request.
extern const fw::FutureProviderFamily<std::optional<FleetAlert>, GpsAlertRef> alertByIdProvider;

}  // namespace app
