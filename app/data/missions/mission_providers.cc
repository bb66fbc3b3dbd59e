/*
 * Wires the missions data into providers: one picks the repository, one wraps it in the service,
 * and two families load a list or a single mission through that service. As each step watches the
 * one below it, a new value of the offline store's provider rebuilds the chain.
 */
#include "data/missions/mission_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/missions/dio_mission_repository.h"
#include "data/missions/local_mission_repository.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

const std::string kScope = kMissionsScope;

}  // namespace

const fw::Provider<std::shared_ptr<const MissionRepository>> missionRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const MissionRepository> {
      auto remote = std::make_shared<DioMissionRepository>(ref.watch(apiProvider));
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      // Without a store the REST repository serves alone; with one, it becomes the remote side of
      // the local repository.
      if (!store) return remote;
      return std::make_shared<LocalMissionRepository>(std::move(store), std::move(remote));
    });

const fw::Provider<std::shared_ptr<const MissionService>> missionServiceProvider([](fw::Ref& ref) {
  return std::make_shared<const MissionService>(ref.watch(missionRepositoryProvider));
});

const fw::FutureProviderFamily<std::vector<Mission>, MissionRequest> missionsProvider(
    [](fw::Ref& ref, const MissionRequest& request) {
      // The revision's value is not used. Watching it ties this kept-alive entry to the scope, so
      // that a new revision runs the request again.
      ref.watch(scopeRevisionProvider(kScope));
      return ref.watch(missionServiceProvider)->list(request, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Mission, std::string> missionProvider(
    [](fw::Ref& ref, const std::string& id) {
      ref.watch(scopeRevisionProvider(kScope));
      return ref.watch(missionServiceProvider)->get(id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
