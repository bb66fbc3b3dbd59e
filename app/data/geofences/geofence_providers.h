#pragma once

#include <state/state.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/geofences/geofence.h"
#include "data/geofences/geofence_repository.h"

namespace app {

// The repository over the API client, with the offline store only when the store's
// engine belongs to the effective organisation (otherwise online only).
extern const fw::Provider<std::shared_ptr<GeofenceRepository>> geofenceRepositoryProvider;

// An organisation's zones (none or an empty id, or no right to read them: empty, nothing
// sent), reloaded when the "geofences" scope's rows change; kept until invalidated.
extern const fw::FutureProviderFamily<std::vector<Geofence>, std::optional<std::string>> geofencesProvider;

// "gps.geofences.read" or "gps.geofences.manage"; and "gps.geofences.manage" alone.
extern const fw::Provider<bool> canReadGeofencesProvider;
extern const fw::Provider<bool> canManageGeofencesProvider;

}  // namespace app
