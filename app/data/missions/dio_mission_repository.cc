/*
 * Sends mission reads and writes to the server and turns the answers into Mission values. The
 * public methods pass a copy of the API pointer and their arguments by value to free functions, so
 * a suspended task does not depend on the repository object or on the caller's variables. Requests
 * for missions go through guarded, which maps HTTP failures to MissionFailure, and single missions
 * are then read by missionOf. The raw rows of listRows skip that mapping.
 */
#include "data/missions/dio_mission_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/missions/mission_failure.h"
#include "data/wire/api_fetch.h"
#include "data/wire/if_match.h"

namespace app {

namespace mission_paths {

// The two action paths extend this one, so an id refused here is refused for them too. For the id
// "7" they give "/missions/7/assign" and "/missions/7/transition".
std::string mission(const std::string& id) { return requestPath("/missions/", id); }
std::string assign(const std::string& id) { return mission(id) + "/assign"; }
std::string transition(const std::string& id) { return mission(id) + "/transition"; }

}  // namespace mission_paths

namespace {

using ApiPtr = std::shared_ptr<KavriApi>;

// No coroutine itself: it returns the task that rethrowHttpFailure makes around the fetch, with
// MissionFailure::fromHttpError as the translator.
fw::Task<fw::Json> guarded(ApiPtr api, fw::HttpRequest request, fw::Cancellable cancellable) {
  return rethrowHttpFailure(wire::fetchJson(std::move(api), std::move(request), std::move(cancellable)),
                            &MissionFailure::fromHttpError);
}

fw::Task<Mission> missionAnswer(ApiPtr api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = guarded(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioMissionRepository::missionOf(answer);
}

// The request is made inside the task, so that an id refused as a path segment fails the
// task, not the call.
fw::Task<Mission> sendJson(ApiPtr api, std::string method, std::string (*path)(const std::string&), std::string id,
                           fw::Json body, fw::Cancellable cancellable) {
  // A null body means a request without a body, which is how get uses this function. The id lives
  // in this task's frame, so the reference given to `path` stays valid.
  fw::HttpRequest request =
      fw::HttpRequest::make(std::move(method), path(id), body.is_null() ? fw::HttpBody() : fw::HttpBody::json(body));
  fw::Task<Mission> asking = missionAnswer(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

fw::Task<Mission> updateMission(ApiPtr api, Mission mission, fw::Json changes, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::patch(mission_paths::mission(mission.id), fw::HttpBody::json(changes));
  // Only `changes` travels as the body; the version goes along for the If-Match check, by which a
  // server can refuse an edit that was based on an older copy.
  wire::putIfMatch(request, mission.version);
  fw::Task<Mission> asking = missionAnswer(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

fw::Task<std::vector<Mission>> listMissions(ApiPtr api, std::string orgId, MissionFilter filter,
                                            fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      guarded(std::move(api), fw::HttpRequest::get("/missions", filter.toQuery(orgId)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<Mission> missions;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "missions")) missions.push_back(Mission::fromJson(row));
  co_return missions;
}

fw::Task<std::vector<fw::Json>> rawRows(ApiPtr api, std::string orgId, MissionFilter filter,
                                        fw::Cancellable cancellable) {
  // Calls fetchJson directly instead of guarded, because a MissionFailure would replace the HTTP
  // client's own exception that callers of listRows rely on.
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get("/missions", filter.toQuery(orgId)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return fw::json::listOfObjects(answer, "missions");
}

}  // namespace

DioMissionRepository::DioMissionRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

Mission DioMissionRepository::missionOf(const fw::Json& answer) {
  // Both answer shapes give the same result: {"mission": {"id": "7"}} and {"id": "7"} each read as
  // mission 7.
  if (const fw::Json* mission = fw::json::objectMember(answer, "mission")) return Mission::fromJson(*mission);
  return Mission::fromJson(answer.is_object() ? answer : fw::Json::object());
}

fw::Task<std::vector<Mission>> DioMissionRepository::list(std::string orgId, MissionFilter filter,
                                                          fw::Cancellable cancellable) const {
  return listMissions(api_, std::move(orgId), std::move(filter), std::move(cancellable));
}

fw::Task<std::vector<fw::Json>> DioMissionRepository::listRows(std::string orgId, MissionFilter filter,
                                                               fw::Cancellable cancellable) const {
  return rawRows(api_, std::move(orgId), std::move(filter), std::move(cancellable));
}

fw::Task<Mission> DioMissionRepository::get(std::string id, fw::Cancellable cancellable) const {
  // The nullptr becomes a null JSON value, which sendJson turns into no body.
  return sendJson(api_, "GET", &mission_paths::mission, std::move(id), nullptr, std::move(cancellable));
}

fw::Task<Mission> DioMissionRepository::create(MissionDraft draft, fw::Cancellable cancellable) const {
  // The path is fixed, so there is no id that could be refused and no need for sendJson.
  return missionAnswer(api_, fw::HttpRequest::post("/missions", fw::HttpBody::json(draft.toJson())),
                       std::move(cancellable));
}

fw::Task<Mission> DioMissionRepository::update(Mission mission, fw::Json changes, fw::Cancellable cancellable) const {
  return updateMission(api_, std::move(mission), std::move(changes), std::move(cancellable));
}

fw::Task<Mission> DioMissionRepository::assign(std::string id, MissionAssignment assignment,
                                               fw::Cancellable cancellable) const {
  // The local repository queues this same method, path and body when it defers an assignment, so
  // change the two together.
  return sendJson(api_, "PATCH", &mission_paths::assign, std::move(id), assignment.toJson(), std::move(cancellable));
}

fw::Task<Mission> DioMissionRepository::transition(std::string id, std::string to, std::optional<std::string> notes,
                                                   fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["to"] = std::move(to);
  // Empty notes are left out like absent ones: moving to "assigned" with notes "" sends just
  // {"to": "assigned"}. The queued form of a transition follows the same rule.
  if (notes && !notes->empty()) body["notes"] = std::move(*notes);
  return sendJson(api_, "POST", &mission_paths::transition, std::move(id), std::move(body), std::move(cancellable));
}

}  // namespace app
