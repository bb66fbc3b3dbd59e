#pragma once

#include <http/url_encoding.h>

#include <memory>

#include "data/missions/mission_repository.h"

namespace app {

class KavriApi;

namespace mission_paths {
// "/missions/<id>", the id as one path segment.
std::string mission(const std::string& id);
std::string assign(const std::string& id);
std::string transition(const std::string& id);
}  // namespace mission_paths

// The missions feature over the REST resource "/missions".
class DioMissionRepository final : public MissionRepository {
 public:
  explicit DioMissionRepository(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<Mission>> list(std::string orgId, MissionFilter filter,
                                      fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> get(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> create(MissionDraft draft, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> update(Mission mission, fw::Json changes, fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> assign(std::string id, MissionAssignment assignment,
                           fw::Cancellable cancellable = {}) const override;
  fw::Task<Mission> transition(std::string id, std::string to, std::optional<std::string> notes,
                               fw::Cancellable cancellable = {}) const override;

  // The objects under "missions" of one list page, a failure of the HTTP client as it is:
  // the local repository caches these rows and tells a lost connection from a refusal.
  fw::Task<std::vector<fw::Json>> listRows(std::string orgId, MissionFilter filter,
                                           fw::Cancellable cancellable = {}) const;

  // The mission of an answer: its "mission" when that is an object, else the answer
  // itself (a value that is no object reads as a mission with nothing set).
  static Mission missionOf(const fw::Json& answer);

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
