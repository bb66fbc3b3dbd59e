#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <optional>
#include <string>
#include <vector>

#include "data/missions/mission.h"
#include "data/missions/mission_filter.h"
#include "data/missions/mission_payloads.h"
#include "json/json.h"

namespace app {

// The one door of the missions feature to its data. Failures of the HTTP client reach the
// caller as MissionFailure (the local list read passes the client's own failure on); an id
// that cannot be one path segment (empty, "." or "..") fails with std::invalid_argument
// before anything is sent or queued. A task holds what it needs and may outlive the
// repository.
class MissionRepository {
 public:
  virtual ~MissionRepository() = default;

  virtual fw::Task<std::vector<Mission>> list(std::string orgId, MissionFilter filter,
                                              fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<Mission> get(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<Mission> create(MissionDraft draft, fw::Cancellable cancellable = {}) const = 0;
  // `changes` as MissionEdit::changesFrom gives them, sent unchanged.
  virtual fw::Task<Mission> update(Mission mission, fw::Json changes, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<Mission> assign(std::string id, MissionAssignment assignment,
                                   fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<Mission> transition(std::string id, std::string to, std::optional<std::string> notes,
                                       fw::Cancellable cancellable = {}) const = 0;
};

}  // namespace app
