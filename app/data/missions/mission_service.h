#pragma once

#include <memory>

#include "data/missions/mission_repository.h"

namespace app {

// What the mission screens call: the repository's operations, and nothing sent for a list
// without an organisation.
class MissionService {
 public:
  explicit MissionService(std::shared_ptr<const MissionRepository> repository);

  // The empty list at once when the request names no organisation.
  fw::Task<std::vector<Mission>> list(MissionRequest request, fw::Cancellable cancellable = {}) const;
  fw::Task<Mission> get(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<Mission> create(MissionDraft draft, fw::Cancellable cancellable = {}) const;
  fw::Task<Mission> update(Mission mission, fw::Json changes, fw::Cancellable cancellable = {}) const;
  fw::Task<Mission> assign(std::string id, MissionAssignment assignment, fw::Cancellable cancellable = {}) const;
  fw::Task<Mission> transition(std::string id, std::string to, std::optional<std::string> notes,
                               fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<const MissionRepository> repository_;
};

}  // namespace app
