#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/gps/gps_device_profile.h"
#include "data/gps/gps_installation.h"
#include "data/gps/installation_detail.h"
#include "data/gps/installation_readiness.h"
#include "data/gps/installation_status_snapshot.h"
#include "data/gps/rendered_command_cache.h"
#include "data/orgs/org_membership.h"

namespace app {

// The organisation's installations; an absent or empty id gives an empty list without a
// request. Each of these is kept until a screen invalidates or refreshes it, and two
// loads of one key share one request.
extern const fw::FutureProviderFamily<std::vector<GpsInstallation>, std::optional<std::string>> installationsProvider;
// One installation with its commands and history; fails with FormatError
// "Installation missing from response" when the answer holds none.
extern const fw::FutureProviderFamily<InstallationDetail, std::string> installationDetailProvider;
extern const fw::FutureProviderFamily<InstallationStatusSnapshot, std::string> installationStatusProvider;
extern const fw::FutureProviderFamily<InstallationReadiness, std::string> installationReadinessProvider;

// The device profiles matching a search text (empty: all), read 100 a page, 10 pages at
// most. A user without a device-profile permission in any membership gets an
// ApiFailure 403 at once, without a request; a refused request (403) is an ApiFailure
// too. Reloaded when the memberships change.
extern const fw::FutureProviderFamily<std::vector<GpsDeviceProfile>, std::string> deviceProfilesProvider;

// The rendered-command texts of the signed-in user. A new, empty cache for every change
// of who is signed in, so one user's command texts are never shown to the next.
extern const fw::Provider<std::shared_ptr<RenderedCommandCache>> renderedCommandCacheProvider;

// Whether any membership, in any organisation, may read device profiles: the permission
// "gps.devices.read" or "gps.devices.manage", or the role "platform_admin".
bool mayReadDeviceProfiles(const std::vector<OrgMembership>& memberships);

}  // namespace app
