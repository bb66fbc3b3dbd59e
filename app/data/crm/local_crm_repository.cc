/*
 * Serves customer relations from a local store and the server together: leads, clients and
 * activities go through the store, while contacts, deals and quotes pass straight to the server. A
 * read first asks whether its store scope is ready, then composes from the store or fetches,
 * caches the answer and adds queued activities the server did not send. A write tries the server
 * first and goes into the store's queue only when the request stayed unanswered; a refusal reaches
 * the caller. Creates send one idempotency key both ways, and a lead conversion is never queued.
 * The public methods only hand the shared parts to the free coroutines that hold this logic.
 */
#include "data/crm/local_crm_repository.h"

#include <http/http_request.h>
#include <json/json_members.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "data/crm/crm_failure.h"
#include "data/crm/crm_matching.h"
#include "data/local/local_rows.h"
#include "data/local/newest_first.h"
#include "data/local/store_time.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using Parts = LocalCrmRepository::Parts;
using PartsPtr = std::shared_ptr<const Parts>;
using Text = CrmRepository::Text;
using Log = std::vector<CrmActivity>;

// One scope name serves the readiness check, the cache write, the read and the queued write, so
// rows stored by one step are found by the others.
const std::string kLeads = "crmLeads";
const std::string kActivities = "crmActivities";
const std::string kCustomers = "customers";
const std::string kOrders = "concreteOrders";

// The same number as the "pageSize" that listQuery in DioCrmRepository asks for, so a list built
// from the store is no longer than one page of the server.
constexpr std::size_t kLeadPage = 200;
// localActivities has no unlimited form, so followUpCount passes this as its limit. A count taken
// that way stops at 1,048,576.
constexpr int kAllFollowUps = 1'048'576;

// Callers keep the result in a named local until the read has ended, because the task of a member
// function may still refer to its object after a suspension.
LocalRows rowsOf(const Parts& parts) { return LocalRows(parts.store->engine()->db()); }
const std::string& storeOrg(const Parts& parts) { return parts.store->engine()->orgId(); }
// An empty clock falls back to the store's time. Within this code only the "createdAt" of a queued
// lead depends on it.
std::int64_t nowMs(const Parts& parts) { return parts.clock ? parts.clock() : storeNowMs(); }

// Returns only when isUnanswered accepts the failure, so the code after a call may turn to the
// store or the queue. Everything else is thrown on: a refusal by the server must not be hidden
// behind local rows or queued again. `failure` must not be null. It may be a raw failure of the
// HTTP client, as from activitiesRaw, or a guarded one, as from leadRaw.
void rethrowUnlessTransport(const std::exception_ptr& failure) {
  if (!isUnanswered(failure)) std::rethrow_exception(failure);
}

[[noreturn]] void fail(std::string message) { throw CrmFailure(std::move(message)); }

// The result of a request, or its failure to be looked at after the wait.
template <class T>
struct Attempt {
  // Once `attempt` has returned, exactly one of the two is set, so callers may test either one.
  std::optional<T> value;
  std::exception_ptr failure;
};

// A co_await is not allowed inside a catch handler. The exception is therefore kept as a pointer,
// and the caller awaits its fallback after the handler has ended. Only what is thrown while the
// task is awaited is caught, not what is thrown while the call that makes the task is evaluated.
template <class T>
fw::Task<Attempt<T>> attempt(fw::Task<T> task) {
  Attempt<T> out;
  try {
    T value = co_await std::move(task);
    out.value.emplace(std::move(value));
  } catch (...) {
    out.failure = std::current_exception();
  }
  co_return out;
}

// The store's own organisation.
bool local(const Parts& parts, const std::string& orgId) { return !orgId.empty() && orgId == storeOrg(parts); }

// Arguments come by value here and in the coroutines below, because the frame keeps its own copy
// of those alone; a reference parameter could dangle once the coroutine is suspended.
fw::Task<bool> isReady(PartsPtr parts, std::string scope) {
  fw::Task<bool> asking = parts->store->ready(std::move(scope));
  co_return co_await std::move(asking);
}

// Whether a write may be queued: the scope is ready and, for an update, the store holds
// the record as a live row (a tombstone would leave the queued change with no record).
fw::Task<bool> canQueue(PartsPtr parts, std::string scope, std::optional<std::string> id) {
  // `scope` is copied for this call because it is still needed for the row lookup below.
  fw::Task<bool> asking = isReady(parts, scope);
  const bool ready = co_await std::move(asking);
  if (!ready) co_return false;
  if (!id) co_return true;
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<LocalRow>> reading = rows.localRow(std::move(scope), std::move(*id));
  const std::optional<LocalRow> row = co_await std::move(reading);
  co_return row.has_value() && !row->deletedAt;
}

// The client list joins customer rows with their activities, so both scopes must be ready, or
// clients would appear with an incomplete log. The orders are not asked for: their count may stay
// unknown.
fw::Task<bool> canCompose(PartsPtr parts) {
  fw::Task<bool> customers = isReady(parts, kCustomers);
  const bool customersReady = co_await std::move(customers);
  fw::Task<bool> activities = isReady(parts, kActivities);
  const bool activitiesReady = co_await std::move(activities);
  co_return customersReady&& activitiesReady;
}

// Asked after an unanswered fetch. With no rows held the callers rethrow the failure, since an
// empty list would look like a true answer.
fw::Task<bool> hasRows(PartsPtr parts, std::string scope) {
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::int64_t> counting = rows.countRows(std::move(scope));
  const std::int64_t count = co_await std::move(counting);
  co_return count > 0;
}

// Queued rows come among the synchronised ones; a caller that wants only the queued ones tests
// isPending() itself.
fw::Task<std::vector<LocalRow>> liveRows(PartsPtr parts, std::string scope) {
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::vector<LocalRow>> reading = rows.localRows(std::move(scope));
  co_return co_await std::move(reading);
}

// Empty when the store has no such row. The record readers then go on with a bare id, while the
// updates end in a CrmFailure.
fw::Task<std::optional<fw::Json>> composedRow(PartsPtr parts, std::string scope, std::string id) {
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<fw::Json>> reading = rows.composedRow(std::move(scope), std::move(id));
  co_return co_await std::move(reading);
}

// Does not call wrote(); a caller that needs it does so after this wait, when the rows are in
// place.
fw::Task<void> cacheRows(PartsPtr parts, std::string scope, std::vector<fw::Json> rows) {
  fw::Task<void> caching = parts->store->cache(std::move(scope), std::move(rows));
  co_await std::move(caching);
}

// The times this repository writes, in the one form its orderings compare as text.
std::string isoNow(const Parts& parts) { return isoUtcText(nowMs(parts)); }
// sortLogNewestFirst compares times as text, so a time with an offset has to be rewritten:
// 12:00+02:00 is 10:00 UTC, yet as text it would sort after 11:00 UTC. The instant is read in
// microseconds and cut to milliseconds, 1,700,000,000,123,456 becoming 1,700,000,000,123. Text
// that is not a readable time is kept as it is.
std::string isoForm(const std::string& text) {
  const std::optional<std::int64_t> at = crmInstantUs(text);
  return at ? isoUtcText(*at / 1000) : text;
}

std::set<std::string> idsOf(const Log& log) {
  std::set<std::string> ids;
  for (const CrmActivity& activity : log) ids.insert(activity.id);
  return ids;
}

// Sorts the joined log again, since the added activities may belong anywhere in it. Duplicates are
// not removed, so `more` must hold only activities that `log` lacks.
Log joinedNewestFirst(Log log, const Log& more) {
  log.insert(log.end(), more.begin(), more.end());
  return LocalCrmRepository::sortLogNewestFirst(std::move(log));
}

// ---- leads

// The queued activities of each lead, newest first.
fw::Task<std::map<std::string, Log>> queuedLeadLog(PartsPtr parts) {
  fw::Task<std::vector<LocalRow>> reading = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(reading);
  std::map<std::string, Log> byLead;
  for (const LocalRow& row : rows) {
    // Synchronised activities are left out: withQueued is to add only what still waits to be sent.
    if (!row.isPending()) continue;
    CrmActivity activity = CrmActivity::fromJson(row.data);
    // The key is read before push_back moves the activity into the list. An activity without a
    // lead, such as one logged on a customer, is dropped.
    if (activity.leadId) byLead[*activity.leadId].push_back(std::move(activity));
  }
  for (auto& [lead, log] : byLead) log = LocalCrmRepository::sortLogNewestFirst(std::move(log));
  co_return byLead;
}

// Turns lead rows into the final list: decode, add the queued activities, filter, sort, cut. The
// order of these steps matters, as each works on the result of the one before.
std::vector<CrmLead> shapedLeads(const std::vector<fw::Json>& rows, const std::map<std::string, Log>& queued,
                                 const Text& search, const Text& status) {
  std::vector<CrmLead> leads;
  for (const fw::Json& row : rows) {
    const auto group = queued.find(fw::json::text(row, "id"));
    CrmLead lead = CrmLead::fromJson(row);
    // Done before the filters and the sort, so that both judge the lead as it will be shown.
    if (group != queued.end()) lead = lead.withQueued(group->second);
    // A missing status and an empty one both mean no filter.
    if (status && !status->empty() && lead.status != *status) continue;
    if (!crmLeadMatches(lead, search)) continue;
    leads.push_back(std::move(lead));
  }
  // A stable sort, so leads that compare equal keep the order of the incoming rows.
  std::stable_sort(leads.begin(), leads.end(),
                   [](const CrmLead& a, const CrmLead& b) { return compareLeadsByWorkQueue(a, b) < 0; });
  // Cut after the sort, so the leads kept are the first in the work queue. Of 250 matches the last
  // 50 are dropped.
  if (leads.size() > kLeadPage) leads.resize(kLeadPage);
  return leads;
}

fw::Task<std::vector<CrmLead>> leadList(PartsPtr parts, Text orgId, Text search, Text status,
                                        fw::Cancellable cancellable) {
  // The store holds one organisation, so a request for another goes to the server alone. A missing
  // or empty id means the store's own.
  if (orgId && !orgId->empty() && *orgId != storeOrg(*parts)) {
    fw::Task<std::vector<CrmLead>> asking =
        parts->remote->leads(std::move(orgId), std::move(search), std::move(status), std::move(cancellable));
    co_return co_await std::move(asking);
  }
  // Read before the fetch and kept as a snapshot: an activity queued while the request runs
  // appears only on the next read.
  fw::Task<std::map<std::string, Log>> queuing = queuedLeadLog(parts);
  const std::map<std::string, Log> queued = co_await std::move(queuing);
  const Text org = orgId && !orgId->empty() ? orgId : Text(storeOrg(*parts));
  // Works on copies and moves nothing out of its captures, so it stays callable more than once. It
  // uses the raw form, whose failure is unchanged and still tells a lost connection from a
  // refusal.
  LocalStore::Fetch fetch = [remote = parts->remote, org, search, status, cancellable]() {
    return remote->leadsRaw(org, search, status, cancellable);
  };
  // Search and status are applied here again although the server got them too. The scope also
  // receives leads from other calls, such as leadRecordOf and createLeadLocally, that need not
  // match this query.
  std::function<std::vector<CrmLead>(std::vector<fw::Json>)> shape =
      [queued, search, status](std::vector<fw::Json> rows) { return shapedLeads(rows, queued, search, status); };
  fw::Task<std::vector<CrmLead>> reading =
      LocalStore::localFirstList<std::vector<CrmLead>>(parts->store, kLeads, std::move(fetch), std::move(shape));
  co_return co_await std::move(reading);
}

// Stands in for a lead the store does not hold, so that localLeadRecord can still show the
// activities logged on that id.
CrmLead placeholderLead(const std::string& id) {
  CrmLead lead;
  lead.id = id;
  return lead;
}

// Adds to a server record the queued activities whose ids its log lacks. With a and b in the log
// and b and c queued, only c is added, to the lead and to the log alike. With nothing queued or
// nothing missing, the record comes back unchanged.
fw::Task<CrmLeadRecord> withPendingLead(PartsPtr parts, std::string id, CrmLeadRecord record) {
  fw::Task<std::map<std::string, Log>> queuing = queuedLeadLog(parts);
  const std::map<std::string, Log> queued = co_await std::move(queuing);
  const auto group = queued.find(id);
  if (group == queued.end()) co_return record;
  const std::set<std::string> known = idsOf(record.log);
  Log missing;
  for (const CrmActivity& activity : group->second)
    if (!known.count(activity.id)) missing.push_back(activity);
  if (missing.empty()) co_return record;
  // Gets the missing activities only, so that one already in the server's log is not added to the
  // lead twice.
  record.lead = record.lead.withQueued(missing);
  record.log = joinedNewestFirst(std::move(record.log), missing);
  co_return record;
}

fw::Task<CrmLeadRecord> localLeadRecord(PartsPtr parts, std::string id) {
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kLeads, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  // Stays empty when the lead is not held or has no customer; the test in the loop below relies on
  // this.
  const std::string customerId = row ? fw::json::text(*row, "customerId") : std::string();
  fw::Task<std::vector<LocalRow>> logging = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(logging);
  Log log;
  for (const LocalRow& activityRow : rows) {
    CrmActivity activity = CrmActivity::fromJson(activityRow.data);
    // The log covers the lead itself and the customer it was converted to. Without the check for
    // an empty customer id, a lead that has no customer would collect the activities of all others
    // that name none.
    if (activity.leadId == id || (!customerId.empty() && activity.customerId == customerId))
      log.push_back(std::move(activity));
  }
  // The last two members stay empty, since nothing read here fills them.
  co_return CrmLeadRecord{row ? CrmLead::fromJson(*row) : placeholderLead(id),
                          LocalCrmRepository::sortLogNewestFirst(std::move(log)),
                          {},
                          {}};
}

// Fetches even when the store is ready, as the store is only the fallback for an unanswered
// request. A scope that is not ready leaves the whole task to the server.
fw::Task<CrmLeadRecord> leadRecordOf(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  fw::Task<bool> asking = isReady(parts, kLeads);
  const bool ready = co_await std::move(asking);
  if (!ready) {
    fw::Task<CrmLeadRecord> remote = parts->remote->leadRecord(std::move(id), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  parts->store->warm();
  // `id` is copied, because the fallback, the lookup and the completion below still need it.
  fw::Task<Attempt<fw::Json>> fetching = attempt(parts->remote->leadRaw(id, std::move(cancellable)));
  const Attempt<fw::Json> fetched = co_await std::move(fetching);
  if (fetched.failure) {
    rethrowUnlessTransport(fetched.failure);
    fw::Task<CrmLeadRecord> fromStore = localLeadRecord(parts, std::move(id));
    co_return co_await std::move(fromStore);
  }
  const fw::Json& answer = *fetched.value;
  CrmLeadRecord record = DioCrmRepository::leadRecordFrom(answer);
  if (!record.lead.id.empty()) {
    // Caches the lead as decoded and written out again, not the raw member of the answer.
    fw::Task<void> caching = cacheRows(parts, kLeads, {record.lead.toJsonRow()});
    co_await std::move(caching);
  } else {
    // The answer names no lead. If the store does not hold the id either, the record goes back as
    // it came, with nothing cached or added.
    fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kLeads, id);
    const std::optional<fw::Json> held = co_await std::move(reading);
    if (!held) co_return record;
  }
  // Asked on its own, because a ready lead scope says nothing about the activities.
  fw::Task<bool> activitiesAsking = isReady(parts, kActivities);
  const bool activitiesReady = co_await std::move(activitiesAsking);
  if (activitiesReady) {
    fw::Task<void> caching = cacheRows(parts, kActivities, LocalStore::rowsIn(answer, "activities"));
    co_await std::move(caching);
  }
  // Runs after the caching, so that it reads the activity scope with the server's rows already in
  // it.
  fw::Task<CrmLeadRecord> completing = withPendingLead(parts, std::move(id), std::move(record));
  co_return co_await std::move(completing);
}

// ---- direct creates

// POST of `body` through the HTTP client itself, with the create's idempotency key; the
// answer's `key` object, or a CrmFailure without one.
fw::Task<fw::Json> postDirect(PartsPtr parts, std::string path, fw::Json body, std::string idempotencyKey,
                              fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
  // The reason for not going through `remote`: its requests carry no such header. The caller hands
  // the same key to the queue if this request stays unanswered.
  request.headers.set("Idempotency-Key", std::move(idempotencyKey));
  fw::Task<fw::Json> asking = wire::fetchJson(parts->rest, std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

// Here `key` is the name of a member of the answer, not the idempotency key. An answer without
// that object ends the create with a CrmFailure, and the create is not queued, since the server
// did answer. The result is a copy, independent of the answer.
fw::Json createdObject(const fw::Json& answer, const char* key) {
  const fw::Json* row = fw::json::objectMember(answer, key);
  if (!row) fail("");
  return *row;
}

// Builds the row the store shows until the server has taken the lead. The defaults and the
// generated values go into this row only; the body to be sent stays as the caller gave it. Id,
// organisation, creation time and version replace whatever the body holds under those names.
fw::Json queuedLeadRow(const Parts& parts, const fw::Json& body, const std::string& id) {
  fw::Json row = body;
  row["id"] = id;
  row["organizationId"] = storeOrg(parts);
  if (!fw::json::member(body, "status")) row["status"] = "new";
  if (!fw::json::member(body, "source")) row["source"] = "other";
  row["createdAt"] = isoNow(parts);
  row["version"] = 1;
  return row;
}

// Tries a direct POST and queues the create only if that stays unanswered. When the scope is not
// ready, nothing can be queued and the server's own createLead takes over, without an idempotency
// key.
fw::Task<CrmLead> createLeadLocally(PartsPtr parts, fw::Json fields, fw::Cancellable cancellable) {
  fw::Task<bool> asking = canQueue(parts, kLeads, std::nullopt);
  const bool queueable = co_await std::move(asking);
  if (!queueable) {
    fw::Task<CrmLead> remote = parts->remote->createLead(std::move(fields), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  // Anything but an object becomes an empty object, because setting a named member on a JSON
  // string, number or array would throw.
  const fw::Json body = fields.is_object() ? fields : fw::Json::object();
  // Used for the direct POST and again for the queued create. If the server took the first request
  // and only its answer was lost, the shared key lets it recognise the second as the same create.
  const std::string key = newUuidV4();
  fw::Task<Attempt<fw::Json>> posting = attempt(postDirect(parts, "/crm/leads", body, key, std::move(cancellable)));
  const Attempt<fw::Json> posted = co_await std::move(posting);
  if (!posted.failure) {
    const fw::Json lead = createdObject(*posted.value, "lead");
    fw::Task<void> caching = cacheRows(parts, kLeads, {lead});
    co_await std::move(caching);
    co_return CrmLead::fromJson(lead);
  }
  rethrowUnlessTransport(posted.failure);
  // The row gets an id of its own, separate from the idempotency key, and is kept under it in the
  // store.
  const fw::Json row = queuedLeadRow(*parts, body, newUuidV4());
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().create(body, "/crm/leads", row, kLeads, key);
  co_await std::move(queuing);
  // Called after the queued write has ended, so that the row is already there.
  parts->store->wrote(kLeads);
  co_return CrmLead::fromJson(row);
}

// Makes the local row of a queued activity from the body that will be sent, which itself stays
// unchanged.
fw::Json queuedActivityRow(const Parts& parts, const CrmActivityDraft& draft, const fw::Json& body,
                           const std::string& id) {
  fw::Json row = body;
  // Removed from the local row only; the queued body still carries it to the server.
  row.erase("saveContactPhone");
  const std::string at = isoForm(draft.occurredAt);
  row["id"] = id;
  row["organizationId"] = storeOrg(parts);
  row["occurredAt"] = at;
  // Takes the moment of the activity, not the moment of queuing, unlike the row of a queued lead.
  row["createdAt"] = at;
  row["version"] = 1;
  if (draft.loggedByName && !draft.loggedByName->empty()) row["loggedByName"] = *draft.loggedByName;
  return row;
}

// Follows the steps of createLeadLocally: direct POST with a key, caching of the answer, and
// queuing under the same key when there is no answer.
fw::Task<CrmActivity> logActivityLocally(PartsPtr parts, CrmActivityDraft draft, fw::Cancellable cancellable) {
  fw::Task<bool> asking = isReady(parts, kActivities);
  const bool ready = co_await std::move(asking);
  if (!ready) {
    fw::Task<CrmActivity> remote = parts->remote->logActivity(std::move(draft), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  const fw::Json body = draft.toJson();
  const std::string key = newUuidV4();
  fw::Task<Attempt<fw::Json>> posting =
      attempt(postDirect(parts, "/crm/activities", body, key, std::move(cancellable)));
  const Attempt<fw::Json> posted = co_await std::move(posting);
  if (!posted.failure) {
    const fw::Json activity = createdObject(*posted.value, "activity");
    fw::Task<void> caching = cacheRows(parts, kActivities, {activity});
    co_await std::move(caching);
    co_return CrmActivity::fromJson(activity);
  }
  rethrowUnlessTransport(posted.failure);
  const fw::Json row = queuedActivityRow(*parts, draft, body, newUuidV4());
  fw::Task<QueuedWrite> queuing =
      parts->store->engine()->writer().create(body, "/crm/activities", row, kActivities, key);
  co_await std::move(queuing);
  parts->store->wrote(kActivities);
  co_return CrmActivity::fromJson(row);
}

// ---- queued updates

// Queues the changes of a live local row; false when the row left the store meanwhile.
fw::Task<bool> queueUpdate(PartsPtr parts, std::string scope, std::string path, std::string id, fw::Json fields) {
  fw::Task<QueuedWrite> queuing =
      parts->store->engine()->writer().onHeldRow("update", "PATCH", fields, fields, std::move(path), id, scope);
  const QueuedWrite written = co_await std::move(queuing);
  // canQueue saw the row before the request, but it may have gone during the wait. Nothing was
  // queued then, so wrote() is not called.
  if (!written.row) co_return false;
  parts->store->wrote(scope);
  co_return true;
}

// Sends the update, caches the lead the server answers, and queues the change only when no answer
// came.
fw::Task<CrmLead> updateLeadLocally(PartsPtr parts, std::string id, fw::Json fields, std::int64_t expectedVersion,
                                    fw::Cancellable cancellable) {
  fw::Task<bool> asking = canQueue(parts, kLeads, id);
  const bool queueable = co_await std::move(asking);
  if (!queueable) {
    fw::Task<CrmLead> remote =
        parts->remote->updateLead(std::move(id), std::move(fields), expectedVersion, std::move(cancellable));
    co_return co_await std::move(remote);
  }
  // `id` and `fields` are copied, because the queued update needs them after a failed attempt.
  fw::Task<Attempt<CrmLead>> sending =
      attempt(parts->remote->updateLead(id, fields, expectedVersion, std::move(cancellable)));
  const Attempt<CrmLead> sent = co_await std::move(sending);
  if (sent.value) {
    fw::Task<void> caching = cacheRows(parts, kLeads, {sent.value->toJsonRow()});
    co_await std::move(caching);
    co_return *sent.value;
  }
  const std::exception_ptr failure = sent.failure;
  rethrowUnlessTransport(failure);
  // Only the fields go into the queue; the expected version served the direct attempt alone.
  fw::Task<bool> queuing = queueUpdate(parts, kLeads, requestPath("/crm/leads/", id), id, std::move(fields));
  const bool queued = co_await std::move(queuing);
  // With nothing queued the change would be lost unnoticed, so the caller gets the failure of the
  // request itself.
  if (!queued) std::rethrow_exception(failure);
  // Reads the lead back from the store, so that the result combines the held row with the change
  // just queued.
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kLeads, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (!row) fail("Lead not found");
  co_return CrmLead::fromJson(*row);
}

// Awaited without `attempt`: a conversion needs the server, so a lost connection fails like a
// refusal.
fw::Task<CrmConversion> convertLeadLocally(PartsPtr parts, std::string id, fw::Json fields,
                                           fw::Cancellable cancellable) {
  fw::Task<CrmConversion> asking = parts->remote->convertLead(std::move(id), std::move(fields), std::move(cancellable));
  const CrmConversion conversion = co_await std::move(asking);
  if (!conversion.lead.id.empty()) {
    fw::Json row = conversion.lead.toJsonRow();
    // Set whatever status the answer's lead carries. The customer id below lets localLeadRecord
    // find the activities of the new client when there is no connection.
    row["status"] = "won";
    row["customerId"] = conversion.client.id;
    fw::Task<void> caching = cacheRows(parts, kLeads, {row});
    co_await std::move(caching);
    parts->store->wrote(kLeads);
  }
  co_return conversion;
}

// ---- activities

fw::Task<Log> localActivities(PartsPtr parts, int limit, bool open, Text kind, bool namedMe) {
  // Read once before the wait, so that one user applies to the whole pass. Without a myId function
  // there is no user.
  const std::optional<std::string> me = namedMe && parts->myId ? parts->myId() : std::nullopt;
  fw::Task<std::vector<LocalRow>> reading = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(reading);
  Log kept;
  for (const LocalRow& row : rows) {
    CrmActivity activity = CrmActivity::fromJson(row.data);
    if (kind && !kind->empty() && activity.kind != *kind) continue;
    if (open && !activity.isOpenFollowUp()) continue;
    if (namedMe && !activity.namesUser(me)) continue;
    kept.push_back(std::move(activity));
  }
  kept = LocalCrmRepository::sortLogNewestFirst(std::move(kept));
  // Cut after the sort, so the newest are kept: with a limit of 20 and 35 matches, the 15 oldest
  // go.
  if (kept.size() > static_cast<std::size_t>(std::max(limit, 0))) kept.resize(static_cast<std::size_t>(limit));
  co_return kept;
}

fw::Task<Log> activityList(PartsPtr parts, int limit, Text kind, bool namedMe, bool open, fw::Cancellable cancellable) {
  const std::optional<std::string> me = namedMe && parts->myId ? parts->myId() : std::nullopt;
  fw::Task<bool> asking = isReady(parts, kActivities);
  const bool ready = co_await std::move(asking);
  // A ready store answers without a request. The exception is a list for "me" when the user's id
  // is unknown here: the server is sent the bare flag and has to settle who that is.
  if (ready && (!namedMe || me)) {
    fw::Task<Log> fromStore = localActivities(parts, limit, open, std::move(kind), namedMe);
    co_return co_await std::move(fromStore);
  }
  parts->store->warm();
  fw::Task<Attempt<std::vector<fw::Json>>> fetching =
      attempt(parts->remote->activitiesRaw(kind, namedMe, open, std::move(cancellable)));
  const Attempt<std::vector<fw::Json>> fetched = co_await std::move(fetching);
  if (!fetched.failure) {
    // Done although the scope may not be ready yet, so that a later call without a connection has
    // rows to fall back on.
    fw::Task<void> caching = cacheRows(parts, kActivities, *fetched.value);
    co_await std::move(caching);
    Log log;
    for (const fw::Json& row : *fetched.value) log.push_back(CrmActivity::fromJson(row));
    co_return log;
  }
  rethrowUnlessTransport(fetched.failure);
  fw::Task<bool> counting = hasRows(parts, kActivities);
  const bool held = co_await std::move(counting);
  if (!held) std::rethrow_exception(fetched.failure);
  fw::Task<Log> fromStore = localActivities(parts, limit, open, std::move(kind), namedMe);
  co_return co_await std::move(fromStore);
}

fw::Task<std::int64_t> followUpCount(PartsPtr parts, std::string orgId, fw::Cancellable cancellable) {
  fw::Task<bool> asking = isReady(parts, kActivities);
  const bool ready = co_await std::move(asking);
  if (ready) {
    fw::Task<Log> fromStore = localActivities(parts, kAllFollowUps, true, std::nullopt, false);
    const Log open = co_await std::move(fromStore);
    co_return static_cast<std::int64_t>(open.size());
  }
  // For another organisation the store is no substitute, so a failure of this request goes
  // straight to the caller.
  if (!local(*parts, orgId)) {
    fw::Task<std::int64_t> remote = parts->remote->openFollowUpCount(std::move(orgId), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  fw::Task<Attempt<std::int64_t>> counting =
      attempt(parts->remote->openFollowUpCount(std::move(orgId), std::move(cancellable)));
  const Attempt<std::int64_t> counted = co_await std::move(counting);
  if (counted.value) co_return *counted.value;
  rethrowUnlessTransport(counted.failure);
  // Counts what the store happens to hold; an empty store gives 0, where activityList would
  // rethrow. No sort is needed for a count.
  fw::Task<std::vector<LocalRow>> reading = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(reading);
  std::int64_t count = 0;
  for (const LocalRow& row : rows)
    if (CrmActivity::fromJson(row.data).isOpenFollowUp()) ++count;
  co_return count;
}

// ---- clients

fw::Task<std::map<std::string, Log>> logByCustomer(PartsPtr parts) {
  // Takes all activities with a customer, not just the queued ones as queuedLeadLog does, because
  // localClients builds each client's log from nothing else. The lists are left unsorted.
  fw::Task<std::vector<LocalRow>> reading = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(reading);
  std::map<std::string, Log> byCustomer;
  for (const LocalRow& row : rows) {
    // A lead's activity is not decoded for nothing: only a customer's counts here.
    if (fw::json::text(row.data, "customerId").empty()) continue;
    CrmActivity activity = CrmActivity::fromJson(row.data);
    byCustomer[activity.customerId].push_back(std::move(activity));
  }
  co_return byCustomer;
}

// The concrete orders of each customer; none before the orders were synchronised.
fw::Task<std::optional<std::map<std::string, std::int64_t>>> ordersByCustomer(PartsPtr parts) {
  fw::Task<bool> asking = isReady(parts, kOrders);
  const bool ready = co_await std::move(asking);
  // No value means the count is unknown, which orderCountOf keeps apart from zero.
  if (!ready) co_return std::nullopt;
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::map<std::string, std::int64_t>> counting = rows.countByMember(kOrders, "customerId");
  std::map<std::string, std::int64_t> counts = co_await std::move(counting);
  // Orders that name no customer are counted under the empty id; they belong to nobody and must
  // not reach a client.
  counts.erase("");
  co_return counts;
}

// Gives three outcomes. With orders of {c1: 3}, c1 gives 3 and c2 gives 0; while the orders are
// not synchronised, both give no value.
std::optional<std::int64_t> orderCountOf(const std::optional<std::map<std::string, std::int64_t>>& orders,
                                         const std::string& id) {
  if (!orders) return std::nullopt;
  const auto found = orders->find(id);
  return found == orders->end() ? 0 : found->second;
}

// Loads activities, order counts and customers one after the other and joins them in memory, so no
// client needs a read of its own.
fw::Task<std::vector<CrmClient>> localClients(PartsPtr parts, Text search) {
  fw::Task<std::map<std::string, Log>> logging = logByCustomer(parts);
  const std::map<std::string, Log> log = co_await std::move(logging);
  fw::Task<std::optional<std::map<std::string, std::int64_t>>> counting = ordersByCustomer(parts);
  const std::optional<std::map<std::string, std::int64_t>> orders = co_await std::move(counting);
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::vector<fw::Json>> reading = rows.composedRows(kCustomers);
  const std::vector<fw::Json> customers = co_await std::move(reading);
  // With this constant both branches of the choice below are const lists, so the one found is not
  // copied. A temporary empty list there would force a copy for each client.
  static const Log kNoLog;
  std::vector<CrmClient> clients;
  for (const fw::Json& row : customers) {
    const std::string id = fw::json::text(row, "id");
    const auto own = log.find(id);
    CrmClient client =
        CrmClient::fromDirectoryRow(row).withLog(own == log.end() ? kNoLog : own->second, orderCountOf(orders, id));
    // Tested after withLog, so the search sees the client as composed.
    if (crmClientMatches(client, search)) clients.push_back(std::move(client));
  }
  std::stable_sort(clients.begin(), clients.end(),
                   [](const CrmClient& a, const CrmClient& b) { return compareClientsByWorkQueue(a, b) < 0; });
  co_return clients;
}

fw::Task<std::vector<CrmClient>> clientList(PartsPtr parts, std::string orgId, Text search,
                                            fw::Cancellable cancellable) {
  // Without an organisation the list is empty, and neither the store nor the server is asked.
  if (orgId.empty()) co_return std::vector<CrmClient>();
  if (!local(*parts, orgId)) {
    fw::Task<std::vector<CrmClient>> remote =
        parts->remote->clients(std::move(orgId), std::move(search), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  fw::Task<bool> asking = canCompose(parts);
  const bool composable = co_await std::move(asking);
  if (composable) {
    fw::Task<std::vector<CrmClient>> fromStore = localClients(parts, std::move(search));
    co_return co_await std::move(fromStore);
  }
  parts->store->warm();
  fw::Task<Attempt<std::vector<CrmClient>>> fetching =
      attempt(parts->remote->clients(std::move(orgId), search, std::move(cancellable)));
  Attempt<std::vector<CrmClient>> answered = co_await std::move(fetching);
  // The move is written out because a member of a local is not moved implicitly on return;
  // `answered` is not const for this reason.
  if (answered.value) co_return std::move(*answered.value);
  rethrowUnlessTransport(answered.failure);
  // Customer rows are enough for the fallback. The activities may be incomplete at this point, so
  // the logs show what the store has.
  fw::Task<bool> counting = hasRows(parts, kCustomers);
  const bool held = co_await std::move(counting);
  if (!held) std::rethrow_exception(answered.failure);
  fw::Task<std::vector<CrmClient>> fromStore = localClients(parts, std::move(search));
  co_return co_await std::move(fromStore);
}

// The counterpart of withPendingLead for a client: it finds the queued activities of this customer
// that the server's log lacks.
fw::Task<CrmClientRecord> withPending(PartsPtr parts, std::string customerId, CrmClientRecord record) {
  fw::Task<std::vector<LocalRow>> reading = liveRows(parts, kActivities);
  const std::vector<LocalRow> rows = co_await std::move(reading);
  const std::set<std::string> known = idsOf(record.log);
  Log missing;
  for (const LocalRow& row : rows) {
    if (!row.isPending() || known.count(row.id)) continue;
    if (fw::json::text(row.data, "customerId") == customerId) missing.push_back(CrmActivity::fromJson(row.data));
  }
  if (missing.empty()) co_return record;
  record.log = joinedNewestFirst(std::move(record.log), missing);
  // Works from the whole joined log, so the join has to come first; a lead, by contrast, is given
  // only the missing activities.
  record.client = record.client.withLog(record.log);
  co_return record;
}

fw::Task<CrmClientRecord> localRecord(PartsPtr parts, std::string customerId) {
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kCustomers, customerId);
  const std::optional<fw::Json> row = co_await std::move(reading);
  fw::Task<std::map<std::string, Log>> logging = logByCustomer(parts);
  std::map<std::string, Log> logs = co_await std::move(logging);
  fw::Task<std::optional<std::map<std::string, std::int64_t>>> counting = ordersByCustomer(parts);
  const std::optional<std::map<std::string, std::int64_t>> orders = co_await std::move(counting);
  // Indexing creates an empty log for a customer without activities, so no separate test is
  // needed.
  const Log log = std::move(logs[customerId]);
  CrmClient client;
  if (row) {
    client = CrmClient::fromDirectoryRow(*row);
  } else {
    // The store may lack the customer while it holds activities for it; the record then carries
    // the id and what the log gives.
    client.id = customerId;
  }
  client = client.withLog(log, orderCountOf(orders, customerId));
  co_return CrmClientRecord{std::move(client), LocalCrmRepository::sortLogNewestFirst(log), {}, false};
}

fw::Task<CrmClientRecord> clientRecordOf(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  // Only the activity scope is asked, because the answer's activities are all that is cached here.
  // The fallback copes with a missing customer row.
  fw::Task<bool> asking = isReady(parts, kActivities);
  const bool ready = co_await std::move(asking);
  if (!ready) {
    fw::Task<CrmClientRecord> remote = parts->remote->clientRecord(std::move(id), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  parts->store->warm();
  fw::Task<Attempt<fw::Json>> fetching = attempt(parts->remote->recordRaw(id, std::move(cancellable)));
  const Attempt<fw::Json> fetched = co_await std::move(fetching);
  if (fetched.failure) {
    rethrowUnlessTransport(fetched.failure);
    fw::Task<CrmClientRecord> fromStore = localRecord(parts, std::move(id));
    co_return co_await std::move(fromStore);
  }
  const fw::Json& answer = *fetched.value;
  CrmClientRecord record = DioCrmRepository::recordFrom(answer);
  // Comes before withPending, which reads this scope again to find what is still queued.
  fw::Task<void> caching = cacheRows(parts, kActivities, LocalStore::rowsIn(answer, "activities"));
  co_await std::move(caching);
  fw::Task<CrmClientRecord> completing = withPending(parts, std::move(id), std::move(record));
  co_return co_await std::move(completing);
}

fw::Task<CrmClient> updateContactLocally(PartsPtr parts, std::string id, fw::Json fields, fw::Cancellable cancellable) {
  fw::Task<bool> asking = canQueue(parts, kCustomers, id);
  const bool queueable = co_await std::move(asking);
  if (!queueable) {
    fw::Task<CrmClient> remote =
        parts->remote->updateClientContact(std::move(id), std::move(fields), std::move(cancellable));
    co_return co_await std::move(remote);
  }
  // Asks for the raw row, so the cache gets exactly what the server answered rather than a decoded
  // client written out again.
  fw::Task<Attempt<fw::Json>> sending =
      attempt(parts->remote->updateClientContactRow(id, fields, std::move(cancellable)));
  const Attempt<fw::Json> sent = co_await std::move(sending);
  if (sent.value) {
    // The answer is the client as stored: the local list shows it before the next run.
    if (!fw::json::text(*sent.value, "id").empty()) {
      fw::Task<void> caching = cacheRows(parts, kCustomers, {*sent.value});
      co_await std::move(caching);
      parts->store->wrote(kCustomers);
    }
    co_return CrmClient::fromDirectoryRow(*sent.value);
  }
  const std::exception_ptr failure = sent.failure;
  rethrowUnlessTransport(failure);
  fw::Task<bool> queuing = queueUpdate(parts, kCustomers, requestPath("/crm/clients/", id), id, std::move(fields));
  const bool queued = co_await std::move(queuing);
  // The row left the store during the request, so the change is held nowhere and the failure of
  // the request is reported.
  if (!queued) std::rethrow_exception(failure);
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kCustomers, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (!row) fail("Client not found");
  co_return CrmClient::fromDirectoryRow(*row);
}

}  // namespace

// The inner braces fill the base of the aggregate, so store, remote and clock must stay in that
// order. The parts are const and shared: each running task holds its own share of them.
LocalCrmRepository::LocalCrmRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> rest,
                                       std::shared_ptr<DioCrmRepository> remote, CrmClock clock, MyId myId)
    : parts_(std::make_shared<const Parts>(
          Parts{{std::move(store), std::move(remote), std::move(clock)}, std::move(rest), std::move(myId)})) {}

// Newest first by the text of the time, so the times must share one written form. Equal times are
// ordered by id, the greater first: of a1 and b2 at the same moment, b2 leads. This keeps the
// order the same from one read to the next.
std::vector<CrmActivity> LocalCrmRepository::sortLogNewestFirst(std::vector<CrmActivity> activities) {
  std::stable_sort(activities.begin(), activities.end(), [](const CrmActivity& a, const CrmActivity& b) {
    const int byTime = compareUtf16(a.occurredAt, b.occurredAt);
    if (byTime != 0) return byTime > 0;
    return compareUtf16(a.id, b.id) > 0;
  });
  return activities;
}

// A plain function, not a coroutine, like those down to openFollowUpCount: the task gets a copy of
// parts_ and never touches `this`, so it does not need the repository to stay alive.
fw::Task<std::vector<CrmLead>> LocalCrmRepository::leads(Text orgId, Text search, Text status,
                                                         fw::Cancellable cancellable) const {
  return leadList(parts_, std::move(orgId), std::move(search), std::move(status), std::move(cancellable));
}

fw::Task<CrmLeadRecord> LocalCrmRepository::leadRecord(std::string id, fw::Cancellable cancellable) const {
  return leadRecordOf(parts_, std::move(id), std::move(cancellable));
}

fw::Task<CrmLead> LocalCrmRepository::createLead(fw::Json fields, fw::Cancellable cancellable) const {
  return createLeadLocally(parts_, std::move(fields), std::move(cancellable));
}

fw::Task<CrmLead> LocalCrmRepository::updateLead(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                                 fw::Cancellable cancellable) const {
  return updateLeadLocally(parts_, std::move(id), std::move(fields), expectedVersion, std::move(cancellable));
}

fw::Task<CrmConversion> LocalCrmRepository::convertLead(std::string id, fw::Json fields,
                                                        fw::Cancellable cancellable) const {
  return convertLeadLocally(parts_, std::move(id), std::move(fields), std::move(cancellable));
}

fw::Task<std::vector<CrmClient>> LocalCrmRepository::clients(std::string orgId, Text search,
                                                             fw::Cancellable cancellable) const {
  return clientList(parts_, std::move(orgId), std::move(search), std::move(cancellable));
}

fw::Task<CrmClientRecord> LocalCrmRepository::clientRecord(std::string id, fw::Cancellable cancellable) const {
  return clientRecordOf(parts_, std::move(id), std::move(cancellable));
}

fw::Task<CrmClient> LocalCrmRepository::updateClientContact(std::string id, fw::Json fields,
                                                            fw::Cancellable cancellable) const {
  return updateContactLocally(parts_, std::move(id), std::move(fields), std::move(cancellable));
}

// The order of `kind`, `namedMe` and `open` differs between this chain and localActivities; two of
// them are bools, so a swap would compile.
fw::Task<std::vector<CrmActivity>> LocalCrmRepository::activities(int limit, Text kind, bool namedMe, bool open,
                                                                  fw::Cancellable cancellable) const {
  return activityList(parts_, limit, std::move(kind), namedMe, open, std::move(cancellable));
}

fw::Task<CrmActivity> LocalCrmRepository::logActivity(CrmActivityDraft draft, fw::Cancellable cancellable) const {
  return logActivityLocally(parts_, std::move(draft), std::move(cancellable));
}

fw::Task<std::int64_t> LocalCrmRepository::openFollowUpCount(std::string orgId, fw::Cancellable cancellable) const {
  return followUpCount(parts_, std::move(orgId), std::move(cancellable));
}

// ---- straight to the server

fw::Task<std::vector<CrmPerson>> LocalCrmRepository::contacts(Text customerId, Text leadId,
                                                              fw::Cancellable cancellable) const {
  // From here on nothing is read from the store, cached or queued: these calls need a connection,
  // and a failure of the HTTP client arrives as ApiFailure.
  return parts_->remote->contacts(std::move(customerId), std::move(leadId), std::move(cancellable));
}

fw::Task<CrmPerson> LocalCrmRepository::createContact(fw::Json fields, fw::Cancellable cancellable) const {
  return parts_->remote->createContact(std::move(fields), std::move(cancellable));
}

fw::Task<CrmPerson> LocalCrmRepository::updateContact(std::string id, fw::Json fields,
                                                      fw::Cancellable cancellable) const {
  return parts_->remote->updateContact(std::move(id), std::move(fields), std::move(cancellable));
}

fw::Task<std::vector<CrmPerson>> LocalCrmRepository::teammates(Text orgId, fw::Cancellable cancellable) const {
  return parts_->remote->teammates(std::move(orgId), std::move(cancellable));
}

fw::Task<std::vector<CrmDeal>> LocalCrmRepository::deals(Text orgId, fw::Cancellable cancellable) const {
  return parts_->remote->deals(std::move(orgId), std::move(cancellable));
}

fw::Task<CrmPipeline> LocalCrmRepository::pipeline(Text orgId, fw::Cancellable cancellable) const {
  // "Now" for the pipeline comes from the clock given to the remote repository, not from the one
  // passed to this class.
  return parts_->remote->pipeline(std::move(orgId), std::move(cancellable));
}

fw::Task<CrmDealRecord> LocalCrmRepository::dealRecord(std::string id, fw::Cancellable cancellable) const {
  return parts_->remote->dealRecord(std::move(id), std::move(cancellable));
}

fw::Task<CrmDeal> LocalCrmRepository::createDeal(fw::Json fields, fw::Cancellable cancellable) const {
  // Unlike createLead, it sends no idempotency key and queues nothing, so an unanswered create
  // ends as a failure for the caller.
  return parts_->remote->createDeal(std::move(fields), std::move(cancellable));
}

fw::Task<CrmDeal> LocalCrmRepository::updateDeal(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                                 fw::Cancellable cancellable) const {
  // The expected version is passed on unchanged and the update is not queued, in contrast to
  // updateLead.
  return parts_->remote->updateDeal(std::move(id), std::move(fields), expectedVersion, std::move(cancellable));
}

fw::Task<CrmDeal> LocalCrmRepository::moveDealStage(std::string id, std::string stage, std::int64_t expectedVersion,
                                                    Text lostReason, fw::Cancellable cancellable) const {
  return parts_->remote->moveDealStage(std::move(id), std::move(stage), expectedVersion, std::move(lostReason),
                                       std::move(cancellable));
}

fw::Task<std::vector<CrmQuote>> LocalCrmRepository::quotes(Text orgId, Text status, fw::Cancellable cancellable) const {
  return parts_->remote->quotes(std::move(orgId), std::move(status), std::move(cancellable));
}

fw::Task<CrmQuote> LocalCrmRepository::quote(std::string id, fw::Cancellable cancellable) const {
  return parts_->remote->quote(std::move(id), std::move(cancellable));
}

fw::Task<CrmQuote> LocalCrmRepository::createQuote(fw::Json fields, fw::Cancellable cancellable) const {
  return parts_->remote->createQuote(std::move(fields), std::move(cancellable));
}

fw::Task<CrmQuote> LocalCrmRepository::updateQuote(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                                   fw::Cancellable cancellable) const {
  // As with deals, an unanswered update is reported and not kept for later.
  return parts_->remote->updateQuote(std::move(id), std::move(fields), expectedVersion, std::move(cancellable));
}

fw::Task<CrmQuote> LocalCrmRepository::createQuoteFromDeal(std::string opportunityId,
                                                           fw::Cancellable cancellable) const {
  return parts_->remote->createQuoteFromDeal(std::move(opportunityId), std::move(cancellable));
}

}  // namespace app
