#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/local/local_first_parts.h"
#include "data/local/local_rows.h"
#include "data/missions/dio_mission_repository.h"

namespace app {

class LocalStore;

// The missions feature while the offline store is open. The list is read from the scope
// "missions" once the engine pulled it, else from the server (caching what comes), else,
// when the server cannot be reached, from the rows the store holds. A write to a mission
// that the store holds is queued in the outbox once the scope is ready and answers the
// local row at once; a create is queued under a client id once the scope is ready;
// everything else goes to the server through the remote twin.
//
// Lists and creates of another organisation than the store's always go to the server, so
// that one organisation never shows or queues into another's store.
class LocalMissionRepository final : public MissionRepository {
 public:
  // Milliseconds since the epoch; the system clock when empty.
  using Clock = std::function<std::int64_t()>;

  LocalMissionRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<DioMissionRepository> remote,
                         Clock clock = {});

  fw::Task<std::vector<Mission>> list(std::string orgId, MissionFilter filter,
                                      fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> get(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> create(MissionDraft draft, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> update(Mission mission, fw::Json changes, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> assign(std::string id, MissionAssignment assignment,
                           fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> transition(std::string id, std::string to, std::optional<std::string> notes,
                               fw::Cancellable cancellable = {}) const override;

  // One page of raw rows as the list shows it: the filter's exact status, its trimmed
  // search found in the lower-cased "missionNumber" only, newest "createdAt" first (rows
  // without one last), 100 rows from (page - 1) * 100.
  static std::vector<Mission> localPage(std::vector<fw::Json> rows, const MissionFilter& filter);
  // The same page from a ready store: SQLite filters, orders and cuts over the store's
  // indexes, folding the mission number's case as localPage does.
  static fw::Task<std::vector<Mission>> storePage(LocalRows rows, MissionFilter filter);

  using Parts = LocalFirstParts<DioMissionRepository, Clock>;

 private:
  std::shared_ptr<const Parts> parts_;
};

}  // namespace app
