#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/missions/mission_service.h"

namespace app {

// The offline store's scope of the missions.
inline constexpr const char* kMissionsScope = "missions";

// The REST repository, or the local-first one while the offline store is open.
extern const fw::Provider<std::shared_ptr<const MissionRepository>> missionRepositoryProvider;
extern const fw::Provider<std::shared_ptr<const MissionService>> missionServiceProvider;
// One page of a request; members stay while the container lives and reload with the
// revision of the scope "missions".
extern const fw::FutureProviderFamily<std::vector<Mission>, MissionRequest> missionsProvider;
// One mission by id, reloading likewise.
extern const fw::FutureProviderFamily<Mission, std::string> missionProvider;

}  // namespace app
