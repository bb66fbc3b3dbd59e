/*
 * Passes the mission operations on to the repository and hands back its tasks as they are, so
 * failures and cancellation reach the caller unchanged. The one decision made here is in the list
 * call, which answers a request without an organisation itself.
 */
#include "data/missions/mission_service.h"

namespace app {

namespace {

fw::Task<std::vector<Mission>> noMissions() { co_return std::vector<Mission>{}; }

}  // namespace

// The pointer is not checked here, and the methods dereference it, so it must not be null.
MissionService::MissionService(std::shared_ptr<const MissionRepository> repository)
    : repository_(std::move(repository)) {}

fw::Task<std::vector<Mission>> MissionService::list(MissionRequest request, fw::Cancellable cancellable) const {
  // A missing organisation and an empty one both end here; a text of one space counts as an
  // organisation and goes on to the repository. The method is no coroutine, hence the small
  // coroutine that supplies the empty answer.
  if (!request.orgId || request.orgId->empty()) return noMissions();
  return repository_->list(*request.orgId, std::move(request.filter), std::move(cancellable));
}

fw::Task<Mission> MissionService::get(std::string id, fw::Cancellable cancellable) const {
  return repository_->get(std::move(id), std::move(cancellable));
}

fw::Task<Mission> MissionService::create(MissionDraft draft, fw::Cancellable cancellable) const {
  return repository_->create(std::move(draft), std::move(cancellable));
}

fw::Task<Mission> MissionService::update(Mission mission, fw::Json changes, fw::Cancellable cancellable) const {
  return repository_->update(std::move(mission), std::move(changes), std::move(cancellable));
}

fw::Task<Mission> MissionService::assign(std::string id, MissionAssignment assignment,
                                         fw::Cancellable cancellable) const {
  return repository_->assign(std::move(id), std::move(assignment), std::move(cancellable));
}

fw::Task<Mission> MissionService::transition(std::string id, std::string to, std::optional<std::string> notes,
                                             fw::Cancellable cancellable) const {
  return repository_->transition(std::move(id), std::move(to), std::move(notes), std::move(cancellable));
}

}  // namespace app
