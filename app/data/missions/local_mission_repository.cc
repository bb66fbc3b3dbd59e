/*
 * Answers mission calls from the offline store where it can and from the server otherwise. The
 * public methods hand a shared, constant Parts to free coroutines, so store and remote stay alive
 * while a task is suspended, even if the repository is gone. Writes keep one order: test whether
 * the write can be queued, queue it through the engine's writer, call wrote on the store, then
 * read the composed row back as the result. A write that cannot be queued goes straight to the
 * remote repository.
 */
#include "data/missions/local_mission_repository.h"

#include <json/json_members.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/local/local_rows.h"
#include "data/local/newest_first.h"
#include "data/local/store_time.h"
#include "data/missions/mission_failure.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"

namespace app {

namespace {

using Parts = LocalMissionRepository::Parts;
using PartsPtr = std::shared_ptr<const Parts>;

const std::string kScope = "missions";

// The store belongs to the one organisation of its engine. Lists and creates for another
// organisation must go to the server, or they would mix with the wrong rows.
bool isStoreOrg(const Parts& parts, const std::string& orgId) { return orgId == parts.store->engine()->orgId(); }

LocalRows rowsOf(const Parts& parts) { return LocalRows(parts.store->engine()->db()); }

fw::Task<std::optional<fw::Json>> composedRow(PartsPtr parts, std::string id) {
  // The LocalRows object stays in this frame until its read has been awaited, so the read never
  // outlives it.
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<fw::Json>> reading = rows.composedRow(kScope, std::move(id));
  co_return co_await std::move(reading);
}

// A write to an existing mission is queued when the scope is ready and the store holds
// its row, deleted or not.
fw::Task<bool> queueable(PartsPtr parts, std::string id) {
  fw::Task<bool> asking = parts->store->ready(kScope);
  const bool ready = co_await std::move(asking);
  // Readiness is asked first, as a missing row proves nothing while the store is not ready. On
  // false the callers send the write to the server.
  if (!ready) co_return false;
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<LocalRow>> reading = rows.localRow(kScope, std::move(id));
  const std::optional<LocalRow> row = co_await std::move(reading);
  co_return row.has_value();
}

// The mission as the store composes it after a queued write.
fw::Task<Mission> shownMission(PartsPtr parts, std::string id) {
  // Callers must have awaited the writer before this, or the row read below could lack their
  // change.
  parts->store->wrote(kScope);
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, std::move(id));
  const std::optional<fw::Json> row = co_await std::move(reading);
  // The write is already queued when this throws: the failure says that the mission cannot be
  // shown, not that the write was dropped.
  if (!row) throw MissionFailure(std::string("Mission not found"));
  co_return Mission::fromJson(*row);
}

fw::Task<std::vector<fw::Json>> fetchedRows(std::shared_ptr<DioMissionRepository> remote, std::string orgId,
                                            MissionFilter filter, fw::Cancellable cancellable,
                                            std::shared_ptr<bool> fromServer) {
  fw::Task<std::vector<fw::Json>> asking =
      remote->listRows(std::move(orgId), std::move(filter), std::move(cancellable));
  // The flag is raised only after the rows have arrived. A failed fetch leaves it false, so rows
  // that then come from the store are still filtered and cut.
  std::vector<fw::Json> rows = co_await std::move(asking);
  *fromServer = true;
  co_return rows;
}

// Takes one of three ways: another organisation's list comes from the remote, a ready store
// answers with a query of its own, and otherwise localFirstList combines the fetch and page
// callbacks below.
fw::Task<std::vector<Mission>> listLocally(PartsPtr parts, std::string orgId, MissionFilter filter,
                                           fw::Cancellable cancellable) {
  if (!isStoreOrg(*parts, orgId)) {
    fw::Task<std::vector<Mission>> asking = parts->remote->list(std::move(orgId), filter, std::move(cancellable));
    co_return co_await std::move(asking);
  }
  fw::Task<bool> asking = parts->store->ready(kScope);
  if (co_await std::move(asking)) {
    fw::Task<std::vector<Mission>> reading = LocalMissionRepository::storePage(rowsOf(*parts), std::move(filter));
    co_return co_await std::move(reading);
  }
  // The server's rows are its page of the filter already: paged again here, a second page
  // would skip its own rows. Only the store's rows are filtered and cut locally.
  auto fromServer = std::make_shared<bool>(false);
  // Both callbacks capture copies and share `fromServer` through a pointer, so they stay valid
  // however long the store holds them, and the page step sees what the fetch step set.
  LocalStore::Fetch fetch = [remote = parts->remote, orgId, filter, cancellable, fromServer]() {
    return fetchedRows(remote, orgId, filter, cancellable, fromServer);
  };
  std::function<std::vector<Mission>(std::vector<fw::Json>)> page = [filter, fromServer](std::vector<fw::Json> rows) {
    // The flag is read when the page is built, not when the callback is made, so the outcome of
    // the fetch counts.
    if (!*fromServer) return LocalMissionRepository::localPage(std::move(rows), filter);
    std::vector<Mission> missions;
    for (const fw::Json& row : rows) missions.push_back(Mission::fromJson(row));
    return missions;
  };
  fw::Task<std::vector<Mission>> reading =
      LocalStore::localFirstList<std::vector<Mission>>(parts->store, kScope, std::move(fetch), std::move(page));
  co_return co_await std::move(reading);
}

// Unlike the list, this reads the store without asking whether it is ready. A pending row ends the
// call with no request; any other row is kept only as a fallback for the server's answer.
fw::Task<Mission> getLocally(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  // Local changes the server has not confirmed yet win over its answer.
  if (row && fw::json::flag(*row, "pending")) co_return Mission::fromJson(*row);
  // Only a MissionFailure leads to the stored copy; other exceptions pass through. Without a
  // stored row the failure is rethrown unchanged.
  try {
    fw::Task<Mission> asking = parts->remote->get(std::move(id), std::move(cancellable));
    co_return co_await std::move(asking);
  } catch (const MissionFailure&) {
    // A refusal, or the server out of reach: the stored copy when there is one.
    if (!row) throw;
  }
  // Reached only from the handler above with a row present, so the dereference holds.
  co_return Mission::fromJson(*row);
}

// Shapes the row that the store shows for a queued create, starting from the request body. The
// request's orgId becomes organizationId, and the mission number stays empty.
fw::Json createdRow(const Parts& parts, const MissionDraft& draft, const fw::Json& body) {
  fw::Json row = body;
  row["organizationId"] = draft.orgId;
  row["missionNumber"] = "";
  // It takes both to count as staffed: a draft with a vehicle and a driver starts as "assigned",
  // one with a vehicle alone as "draft".
  const bool staffed = fw::json::anyMember(body, "vehicleId") && fw::json::anyMember(body, "driverId");
  row["status"] = staffed ? "assigned" : "draft";
  // Lists sort by createdAt, so the row needs a time at once. The injected clock is used when
  // there is one, else the store's own time.
  row["createdAt"] = isoUtcText(parts.clock ? parts.clock() : storeNowMs());
  row.erase("orgId");
  row.erase("dispatchOverride");  // a request's word to the server, not the mission's
  return row;
}

fw::Task<Mission> createLocally(PartsPtr parts, MissionDraft draft, fw::Cancellable cancellable) {
  bool ready = false;
  // For another organisation the store is not even asked, and `ready` stays false, which sends the
  // draft to the server.
  if (isStoreOrg(*parts, draft.orgId)) {
    fw::Task<bool> asking = parts->store->ready(kScope);
    ready = co_await std::move(asking);
  }
  if (!ready) {
    fw::Task<Mission> asking = parts->remote->create(std::move(draft), std::move(cancellable));
    co_return co_await std::move(asking);
  }
  // The id is made here and set in the body before the row is copied from it, so the queued
  // request and the local row name the same mission.
  const std::string id = newUuidV4();
  fw::Json body = draft.toJson();
  body["id"] = id;
  fw::Json row = createdRow(*parts, draft, body);
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().create(body, "/missions", row, kScope);
  co_await std::move(queuing);
  parts->store->wrote(kScope);
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, id);
  const std::optional<fw::Json> composed = co_await std::move(reading);
  // If no row can be composed, the one built above is returned, so a create that is already queued
  // does not fail. shownMission, used by the other writes, throws instead.
  co_return Mission::fromJson(composed ? *composed : row);
}

fw::Task<Mission> updateLocally(PartsPtr parts, Mission mission, fw::Json changes, fw::Cancellable cancellable) {
  // An id refused as a path segment fails here, before the store is asked or anything is queued.
  // Assign and transition build their paths first for the same effect.
  const std::string path = mission_paths::mission(mission.id);
  fw::Task<bool> asking = queueable(parts, mission.id);
  const bool queued = co_await std::move(asking);
  if (!queued) {
    fw::Task<Mission> sending = parts->remote->update(std::move(mission), std::move(changes), std::move(cancellable));
    co_return co_await std::move(sending);
  }
  // The queued way takes only the id from `mission`; its version is used by the remote way, for
  // If-Match.
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().update(std::move(changes), path, mission.id, kScope);
  co_await std::move(queuing);
  fw::Task<Mission> showing = shownMission(parts, mission.id);
  co_return co_await std::move(showing);
}

fw::Task<Mission> assignLocally(PartsPtr parts, std::string id, MissionAssignment assignment,
                                fw::Cancellable cancellable) {
  const std::string path = mission_paths::assign(id);
  fw::Task<bool> asking = queueable(parts, id);
  const bool queued = co_await std::move(asking);
  if (!queued) {
    fw::Task<Mission> sending = parts->remote->assign(std::move(id), std::move(assignment), std::move(cancellable));
    co_return co_await std::move(sending);
  }
  const fw::Json body = assignment.toJson();
  // The body serves twice, as the request and as the patch of the local row, because an assignment
  // names its members alike in both. The method is given explicitly, to match the direct request.
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().action(body, body, path, id, kScope, "PATCH");
  co_await std::move(queuing);
  fw::Task<Mission> showing = shownMission(parts, id);
  co_return co_await std::move(showing);
}

fw::Task<Mission> transitionLocally(PartsPtr parts, std::string id, std::string to, std::optional<std::string> notes,
                                    fw::Cancellable cancellable) {
  const std::string path = mission_paths::transition(id);
  fw::Task<bool> asking = queueable(parts, id);
  const bool queued = co_await std::move(asking);
  if (!queued) {
    fw::Task<Mission> sending =
        parts->remote->transition(std::move(id), std::move(to), std::move(notes), std::move(cancellable));
    co_return co_await std::move(sending);
  }
  fw::Json body = fw::Json::object();
  body["to"] = to;
  if (notes && !notes->empty()) body["notes"] = *notes;
  // Here request and patch differ: a move to "assigned" sends {"to": "assigned"} but changes the
  // row by {"status": "assigned"}. Notes go into the request only.
  fw::Json patch = fw::Json::object();
  patch["status"] = to;
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().action(body, patch, path, id, kScope);
  co_await std::move(queuing);
  fw::Task<Mission> showing = shownMission(parts, id);
  co_return co_await std::move(showing);
}

}  // namespace

// The clock may be empty; createdRow then falls back to the store's time.
LocalMissionRepository::LocalMissionRepository(std::shared_ptr<LocalStore> store,
                                               std::shared_ptr<DioMissionRepository> remote, Clock clock)
    : parts_(std::make_shared<const Parts>(Parts{std::move(store), std::move(remote), std::move(clock)})) {}

// Filters, sorts and cuts rows in memory by the rules that storePage puts into a query. A change
// to one needs the same change in the other, or a list would differ with the state of the store.
std::vector<Mission> LocalMissionRepository::localPage(std::vector<fw::Json> rows, const MissionFilter& filter) {
  // Blanks around the search are dropped and its case is folded: " M-12 " becomes "m-12" and finds
  // "M-120". A blank search matches everything.
  const std::string search = filter.search ? fw::lowerCasedText(fw::trimmedText(*filter.search)) : std::string();
  std::vector<fw::Json> kept;
  for (fw::Json& row : rows) {
    if (filter.status && !filter.status->empty() && fw::json::text(row, "status") != *filter.status) continue;
    if (!search.empty() && fw::lowerCasedText(fw::json::text(row, "missionNumber")).find(search) == std::string::npos)
      continue;
    kept.push_back(std::move(row));
  }
  // Sorting comes before the cut; otherwise a page would depend on the order in which the rows
  // came in.
  kept = newestFirst(std::move(kept), "createdAt");
  // Pages count from 1, and 0 or less reads as page 1. Page 3 skips two full pages; a skip beyond
  // the last row gives an empty result.
  const std::size_t skip = static_cast<std::size_t>(std::max(filter.page - 1, 0)) * MissionFilter::kPageSize;
  std::vector<Mission> page;
  for (std::size_t i = skip; i < kept.size() && page.size() < MissionFilter::kPageSize; ++i)
    page.push_back(Mission::fromJson(kept[i]));
  return page;
}

fw::Task<std::vector<Mission>> LocalMissionRepository::storePage(LocalRows rows, MissionFilter filter) {
  RowQuery query;
  // An empty status means no condition, just like an absent one.
  if (filter.status && !filter.status->empty()) query.whereText("status", *filter.status);
  const std::string search = filter.search ? fw::lowerCasedText(fw::trimmedText(*filter.search)) : std::string();
  if (!search.empty()) query.whereFoldedContains("missionNumber", search);
  // The offset is widened to 64 bits before the multiplication, so a large page number does not
  // overflow an int.
  query.newestFirstBy("createdAt")
      .page(static_cast<std::int64_t>(std::max(filter.page - 1, 0)) * MissionFilter::kPageSize,
            MissionFilter::kPageSize);
  fw::Task<std::vector<fw::Json>> reading = rows.composedRows(kScope, std::move(query));
  const std::vector<fw::Json> kept = co_await std::move(reading);
  std::vector<Mission> page;
  page.reserve(kept.size());
  // The query has already filtered, ordered and cut these rows. Passing them through localPage as
  // well would skip rows a second time from page 2 on.
  for (const fw::Json& row : kept) page.push_back(Mission::fromJson(row));
  co_return page;
}

fw::Task<std::vector<Mission>> LocalMissionRepository::list(std::string orgId, MissionFilter filter,
                                                            fw::Cancellable cancellable) const {
  return listLocally(parts_, std::move(orgId), std::move(filter), std::move(cancellable));
}

fw::Task<Mission> LocalMissionRepository::get(std::string id, fw::Cancellable cancellable) const {
  return getLocally(parts_, std::move(id), std::move(cancellable));
}

fw::Task<Mission> LocalMissionRepository::create(MissionDraft draft, fw::Cancellable cancellable) const {
  return createLocally(parts_, std::move(draft), std::move(cancellable));
}

fw::Task<Mission> LocalMissionRepository::update(Mission mission, fw::Json changes, fw::Cancellable cancellable) const {
  return updateLocally(parts_, std::move(mission), std::move(changes), std::move(cancellable));
}

fw::Task<Mission> LocalMissionRepository::assign(std::string id, MissionAssignment assignment,
                                                 fw::Cancellable cancellable) const {
  return assignLocally(parts_, std::move(id), std::move(assignment), std::move(cancellable));
}

fw::Task<Mission> LocalMissionRepository::transition(std::string id, std::string to, std::optional<std::string> notes,
                                                     fw::Cancellable cancellable) const {
  return transitionLocally(parts_, std::move(id), std::move(to), std::move(notes), std::move(cancellable));
}

}  // namespace app
