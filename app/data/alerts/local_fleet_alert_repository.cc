/*
 * Serves fleet alerts and rules from the offline store when it can, and from the REST repository
 * otherwise. The work runs in free coroutines that hold the shared parts_, so a task can outlive
 * the repository. A write to a row held locally is queued with the engine's writer and then
 * announced with wrote; except for a removal, the row is then read back for the caller. Lists of
 * other organisations, rows not held, seeding and the trigger catalogue go to the server.
 */
#include "data/alerts/local_fleet_alert_repository.h"

#include <glib.h>
#include <json/json_members.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/alerts/alert_failure.h"
#include "data/alerts/fleet_alert_dto_mapper.h"
#include "data/local/local_rows.h"
#include "data/local/newest_first.h"
#include "data/local/store_time.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"

namespace app {

namespace {

namespace mapper = fleet_alert_dto_mapper;
using Parts = LocalFleetAlertRepository::Parts;
using PartsPtr = std::shared_ptr<const Parts>;

// The providers watch these same two names, so a spelling changed here alone would cut the lists
// off from local writes.
const std::string kAlerts = "fleetAlerts";
const std::string kRules = "alertRules";

// The order comes from "createdAt", which is why createRuleLocally has to stamp its row with a
// time.
std::vector<AlertRule> rulesOf(std::vector<fw::Json> rows) {
  std::vector<AlertRule> rules;
  for (const fw::Json& row : newestFirst(std::move(rows), "createdAt")) rules.push_back(AlertRule::fromJson(row));
  return rules;
}

// An unset clock means the store's own time. One that is set must count in the same unit as
// storeNowMs, since both results go to isoUtcText.
std::string nowText(const Parts& parts) { return isoUtcText(parts.clock ? parts.clock() : storeNowMs()); }

// The store is tied to the engine's one organisation, so lists and new rules of another must not
// go through it.
bool isStoreOrg(const Parts& parts, const std::string& orgId) { return orgId == parts.store->engine()->orgId(); }

LocalRows rowsOf(const Parts& parts) { return LocalRows(parts.store->engine()->db()); }

// Whether the scope is ready and the store holds a live row with the id.
fw::Task<bool> heldLocally(PartsPtr parts, std::string scope, std::string id) {
  fw::Task<bool> asking = parts->store->ready(scope);
  const bool ready = co_await std::move(asking);
  // Until the scope is ready a missing row proves nothing, so the row counts as not held and the
  // caller turns to the server.
  if (!ready) co_return false;
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<LocalRow>> reading = rows.localRow(scope, id);
  const std::optional<LocalRow> row = co_await std::move(reading);
  // A row with deletedAt is still present but counts as gone, so a change to it is sent to the
  // server and not queued.
  co_return row && !row->deletedAt;
}

// Parameters are taken by value, as in the other coroutines here: the copies live in the
// coroutine's frame, where a reference could dangle after the caller returned. `rows` stays in the
// frame too while the read runs.
fw::Task<std::optional<fw::Json>> composedRow(PartsPtr parts, std::string scope, std::string id) {
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<fw::Json>> reading = rows.composedRow(std::move(scope), std::move(id));
  co_return co_await std::move(reading);
}

// A list read local first, a failure of the HTTP client as AlertFailure.
template <class T>
fw::Task<T> localFirst(PartsPtr parts, std::string scope, LocalStore::Fetch fetch,
                       std::function<T(std::vector<fw::Json>)> map) {
  std::exception_ptr failure;
  try {
    fw::Task<T> reading =
        LocalStore::localFirstList<T>(parts->store, std::move(scope), std::move(fetch), std::move(map));
    co_return co_await std::move(reading);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only after a catch, because the try block ends in co_return, so `failure` is set here.
  // The call must not return: the coroutine would then run off its end without a value.
  AlertFailure::rethrow(failure);
}

// `answer` is an optional slot for the whole envelope. The feed passes one to get at the total and
// page numbers, which bare rows lack; the rules pass nullptr.
fw::Task<std::vector<fw::Json>> fetchRows(std::shared_ptr<DioFleetAlertRepository> remote, std::string path,
                                          fw::QueryParameters query, std::string member,
                                          std::shared_ptr<std::optional<fw::Json>> answer,
                                          fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      remote->sendRaw("GET", std::move(path), std::move(query), nullptr, std::move(cancellable));
  fw::Json received = co_await std::move(asking);
  // The rows are read out before the envelope is moved into the slot; after the move there would
  // be nothing left to read.
  std::vector<fw::Json> rows = LocalStore::rowsIn(received, member);
  if (answer) *answer = std::move(received);
  co_return rows;
}

fw::Task<AlertFeedPage> listStoreAlerts(PartsPtr parts, std::string orgId, AlertFeedQuery query,
                                        fw::Cancellable cancellable) {
  const bool ready = co_await parts->store->ready(kAlerts);
  // With the scope ready, the store itself filters, counts and cuts the page, and nothing is
  // requested here.
  if (ready) {
    fw::Task<AlertFeedPage> reading =
        LocalFleetAlertRepository::storePage(LocalRows(parts->store->engine()->db()), query);
    co_return co_await std::move(reading);
  }
  // The server's answer, once it came: its page is the server's, with its total.
  auto answer = std::make_shared<std::optional<fw::Json>>();
  // The fetch and the map share one `answer`: the first fills it and the second looks at it later.
  // The lambda is a plain function that copies its captures into the frame of fetchRows, so the
  // request does not depend on how long the lambda lives.
  LocalStore::Fetch fetch = [remote = parts->remote, orgId, query, answer, cancellable]() {
    return fetchRows(remote, "/fleet-alerts", query.toQuery(orgId), "alerts", answer, cancellable);
  };
  std::function<AlertFeedPage(std::vector<fw::Json>)> map = [answer, query](std::vector<fw::Json> rows) {
    // A filled slot means the server sent a page, whose total may be 250 while it carries 100
    // rows; counting rows would lose that. An empty slot means no answer came, so the rows still
    // need the filter, the sort and the cut.
    if (*answer) return mapper::feed(**answer);
    return LocalFleetAlertRepository::localPage(std::move(rows), query);
  };
  fw::Task<AlertFeedPage> reading = localFirst<AlertFeedPage>(parts, kAlerts, std::move(fetch), std::move(map));
  co_return co_await std::move(reading);
}

fw::Task<AlertFeedPage> listAlertsLocally(PartsPtr parts, std::string orgId, AlertFeedQuery query,
                                          fw::Cancellable cancellable) {
  if (!isStoreOrg(*parts, orgId)) {
    fw::Task<AlertFeedPage> asking = parts->remote->listAlerts(std::move(orgId), query, std::move(cancellable));
    co_return co_await std::move(asking);
  }
  fw::Task<AlertFeedPage> reading = listStoreAlerts(parts, std::move(orgId), query, std::move(cancellable));
  co_return co_await std::move(reading);
}

fw::Task<std::optional<FleetAlertEntry>> getAlertLocally(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  // A row the store can compose is used without asking for readiness or organisation, as the id
  // alone names it. Only a miss costs a request. The id is copied here because the remote call may
  // still need it.
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kAlerts, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (row) co_return FleetAlertEntry::fromJson(*row);
  fw::Task<std::optional<FleetAlertEntry>> asking = parts->remote->getAlert(std::move(id), std::move(cancellable));
  co_return co_await std::move(asking);
}

// Acknowledge or resolve: queued when the row is held, else sent.
fw::Task<FleetAlertEntry> changeLifecycle(PartsPtr parts, std::string id, std::string action,
                                          fw::Cancellable cancellable) {
  // Built first, though the remote branch does not use it, so that an id unfit for a path fails
  // before the store is asked or anything is queued.
  const std::string path = fleet_alert_paths::alertAction(id, action);
  fw::Task<bool> holding = heldLocally(parts, kAlerts, id);
  const bool held = co_await std::move(holding);
  if (!held) {
    const bool acknowledging = action == "acknowledge";
    fw::Task<FleetAlertEntry> asking = acknowledging ? parts->remote->acknowledge(id, std::move(cancellable))
                                                     : parts->remote->resolve(id, std::move(cancellable));
    co_return co_await std::move(asking);
  }
  const bool acknowledging = action == "acknowledge";
  fw::Json change = fw::Json::object();
  // Shaped like part of an alert row: acknowledging gives status "acknowledged" with
  // "acknowledgedAt", resolving gives "resolved" with "resolvedAt". FleetAlertEntry does not read
  // "resolvedAt", so a resolve shows there by its status alone.
  change["status"] = acknowledging ? "acknowledged" : "resolved";
  change[acknowledging ? "acknowledgedAt" : "resolvedAt"] = nowText(*parts);
  fw::Task<QueuedWrite> queuing =
      parts->store->engine()->writer().action(fw::Json::object(), change, path, id, kAlerts);
  co_await std::move(queuing);
  // Must follow the awaited queuing: announced earlier, the lists could reload and still find the
  // old status.
  parts->store->wrote(kAlerts);
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kAlerts, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (row) co_return FleetAlertEntry::fromJson(*row);
  // The row may have left the store during the awaits above. The caller then gets an entry of the
  // id and the change, with an empty title and no vehicle or driver.
  fw::Json alone = fw::Json::object();
  alone["id"] = id;
  alone.update(change);
  co_return FleetAlertEntry::fromJson(alone);
}

fw::Task<std::vector<AlertRule>> listRulesLocally(PartsPtr parts, std::string orgId, fw::Cancellable cancellable) {
  if (!isStoreOrg(*parts, orgId)) {
    fw::Task<std::vector<AlertRule>> asking = parts->remote->listRules(std::move(orgId), std::move(cancellable));
    co_return co_await std::move(asking);
  }
  LocalStore::Fetch fetch = [remote = parts->remote, orgId, cancellable]() {
    return fetchRows(remote, "/fleet-alert-rules", {{"orgId", orgId}}, "rules", nullptr, cancellable);
  };
  // Rules have no total or limit to carry over, so the ready and the unready scope both take this
  // way, and no answer slot is needed.
  fw::Task<std::vector<AlertRule>> reading =
      localFirst<std::vector<AlertRule>>(parts, kRules, std::move(fetch), &rulesOf);
  co_return co_await std::move(reading);
}

// The rule as the store now composes it, or a rule of the id alone.
fw::Task<AlertRule> ruleReadBack(PartsPtr parts, std::string id) {
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, kRules, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (row) co_return AlertRule::fromJson(*row);
  AlertRule alone;
  alone.id = std::move(id);
  co_return alone;
}

fw::Task<AlertRule> createRuleLocally(PartsPtr parts, AlertRuleDraft draft, fw::Cancellable cancellable) {
  // Stays false for another organisation, whose rule then takes the same remote way as one made
  // before the scope is ready.
  bool ready = false;
  if (isStoreOrg(*parts, draft.orgId)) {
    fw::Task<bool> asking = parts->store->ready(kRules);
    ready = co_await std::move(asking);
  }
  if (!ready) {
    fw::Task<AlertRule> asking = parts->remote->createRule(std::move(draft), std::move(cancellable));
    co_return co_await std::move(asking);
  }
  // Made once and put into both the local row and the request body, so the two name the same rule
  // and the read-back below can find it.
  const std::string id = newUuidV4();
  fw::Json row = fw::Json::object();
  row["id"] = id;
  row["organizationId"] = draft.orgId;
  // update replaces keys that are already there, so the order counts: "createdAt", set afterwards,
  // stands whatever the draft's body holds, while "id" and "organizationId" would give way to it.
  row.update(draft.body());
  row["createdAt"] = nowText(*parts);
  // The request differs from the row: it takes the draft's toJson and the id, without the local
  // creation time being added.
  fw::Json body = fw::Json::object();
  body["id"] = id;
  body.update(draft.toJson());
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().create(body, "/fleet-alert-rules", row, kRules);
  co_await std::move(queuing);
  parts->store->wrote(kRules);
  fw::Task<AlertRule> reading = ruleReadBack(parts, id);
  co_return co_await std::move(reading);
}

// An update or an enable: queued as a PATCH when the row is held, else `remote`.
fw::Task<AlertRule> patchRule(PartsPtr parts, std::string id, fw::Json change, fw::Task<AlertRule> remote) {
  const std::string path = fleet_alert_paths::rule(id);
  fw::Task<bool> holding = heldLocally(parts, kRules, id);
  const bool held = co_await std::move(holding);
  // `remote` was made by the caller but is awaited only here. This needs a task that does not
  // start before it is awaited; one that started at once would send the change and also have it
  // queued.
  if (!held) co_return co_await std::move(remote);
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().update(change, path, id, kRules);
  co_await std::move(queuing);
  parts->store->wrote(kRules);
  fw::Task<AlertRule> reading = ruleReadBack(parts, id);
  co_return co_await std::move(reading);
}

fw::Task<void> deleteRuleLocally(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  const std::string path = fleet_alert_paths::rule(id);
  fw::Task<bool> holding = heldLocally(parts, kRules, id);
  const bool held = co_await std::move(holding);
  if (!held) {
    fw::Task<void> asking = parts->remote->deleteRule(id, std::move(cancellable));
    co_await std::move(asking);
    co_return;
  }
  // The cancellable is not passed on here, nor in the other queued writes: it belongs to the
  // remote request, and a cancel does not take back a queued change.
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().remove(path, id, kRules);
  co_await std::move(queuing);
  parts->store->wrote(kRules);
}

fw::Task<AlertSeedResult> seedLocally(PartsPtr parts, std::string orgId, fw::Cancellable cancellable) {
  // Seeding goes to the server even when the store is ready; the store only takes in the rules of
  // the answer. orgId is copied because the test below still needs it.
  fw::Task<fw::Json> asking = parts->remote->seedDefaultsRaw(orgId, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  if (isStoreOrg(*parts, orgId)) {
    // The rows are cached before the notice goes out, so that whoever reloads on it finds them.
    // Nothing was queued, and the notice goes through the engine, not through wrote.
    fw::Task<void> caching = parts->store->cache(kRules, LocalStore::rowsIn(answer, "rules"));
    co_await std::move(caching);
    parts->store->engine()->notifyChanged({kRules});
  }
  co_return mapper::seed(answer);
}

}  // namespace

// The parts sit behind one shared pointer to const. Tasks copy the pointer, which keeps the store,
// the remote and the clock alive until the last of them ends.
LocalFleetAlertRepository::LocalFleetAlertRepository(std::shared_ptr<LocalStore> store,
                                                     std::shared_ptr<DioFleetAlertRepository> remote, Clock clock)
    : parts_(std::make_shared<const Parts>(Parts{std::move(store), std::move(remote), std::move(clock)})) {}

fw::Task<AlertFeedPage> LocalFleetAlertRepository::storePage(LocalRows rows, AlertFeedQuery query) {
  // Holds the filters alone and serves twice: as it is for the count, and copied into `shown` with
  // order and limit added. With 250 matching rows the total is 250 and the page has the newest
  // 100.
  RowQuery kept;
  if (query.severity) kept.whereText("severity", std::string(alertSeverityWire(*query.severity)));
  if (query.status) kept.whereText("status", std::string(alertStatusWire(*query.status)));
  AlertFeedPage page;
  fw::Task<std::int64_t> counting = rows.countRows(kAlerts, kept);
  page.total = co_await std::move(counting);
  RowQuery shown = kept;
  shown.newestFirstBy("occurredAt").page(0, AlertFeedPage::kLimit);
  fw::Task<std::vector<fw::Json>> reading = rows.composedRows(kAlerts, std::move(shown));
  const std::vector<fw::Json> composed = co_await std::move(reading);
  page.alerts.reserve(composed.size());
  for (const fw::Json& row : composed) page.alerts.push_back(FleetAlertEntry::fromJson(row));
  co_return page;
}

// Does for rows in memory what storePage does by query. The two must filter, sort and cut alike,
// or the feed would change when the scope becomes ready.
AlertFeedPage LocalFleetAlertRepository::localPage(std::vector<fw::Json> rows, const AlertFeedQuery& query) {
  std::vector<fw::Json> kept;
  for (fw::Json& row : rows) {
    // A row without a severity text compares unequal to any wire text, so a set filter drops it,
    // while without a filter it stays. The status test works the same way.
    if (query.severity && fw::json::optionalString(row, "severity") != alertSeverityWire(*query.severity)) continue;
    if (query.status && fw::json::optionalString(row, "status") != alertStatusWire(*query.status)) continue;
    kept.push_back(std::move(row));
  }
  AlertFeedPage page;
  // Taken before the cut, and before `kept` is moved from: 130 matches give a total of 130 and 100
  // alerts.
  page.total = static_cast<std::int64_t>(kept.size());
  std::vector<fw::Json> sorted = newestFirst(std::move(kept), "occurredAt");
  const std::size_t shown = std::min<std::size_t>(sorted.size(), AlertFeedPage::kLimit);
  page.alerts.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) page.alerts.push_back(FleetAlertEntry::fromJson(sorted[i]));
  return page;
}

fw::Task<AlertFeedPage> LocalFleetAlertRepository::listAlerts(std::string orgId, AlertFeedQuery query,
                                                              fw::Cancellable cancellable) const {
  return listAlertsLocally(parts_, std::move(orgId), query, std::move(cancellable));
}

fw::Task<std::optional<FleetAlertEntry>> LocalFleetAlertRepository::getAlert(std::string id,
                                                                             fw::Cancellable cancellable) const {
  return getAlertLocally(parts_, std::move(id), std::move(cancellable));
}

fw::Task<FleetAlertEntry> LocalFleetAlertRepository::acknowledge(std::string id, fw::Cancellable cancellable) const {
  // The word serves twice in changeLifecycle: it becomes part of the path and picks the new
  // status, where anything but "acknowledge" counts as a resolve.
  return changeLifecycle(parts_, std::move(id), "acknowledge", std::move(cancellable));
}

fw::Task<FleetAlertEntry> LocalFleetAlertRepository::resolve(std::string id, fw::Cancellable cancellable) const {
  return changeLifecycle(parts_, std::move(id), "resolve", std::move(cancellable));
}

fw::Task<std::vector<AlertRule>> LocalFleetAlertRepository::listRules(std::string orgId,
                                                                      fw::Cancellable cancellable) const {
  return listRulesLocally(parts_, std::move(orgId), std::move(cancellable));
}

fw::Task<AlertRule> LocalFleetAlertRepository::createRule(AlertRuleDraft draft, fw::Cancellable cancellable) const {
  return createRuleLocally(parts_, std::move(draft), std::move(cancellable));
}

fw::Task<AlertRule> LocalFleetAlertRepository::updateRule(std::string id, AlertRuleDraft draft,
                                                          fw::Cancellable cancellable) const {
  // Taken before the draft is moved into the remote task. For the same reason the id is copied
  // into that call and moved only into the last one.
  fw::Json change = draft.body();
  fw::Task<AlertRule> remote = parts_->remote->updateRule(id, std::move(draft), std::move(cancellable));
  return patchRule(parts_, std::move(id), std::move(change), std::move(remote));
}

fw::Task<AlertRule> LocalFleetAlertRepository::setRuleEnabled(std::string id, bool enabled,
                                                              fw::Cancellable cancellable) const {
  fw::Json change = fw::Json::object();
  // The change holds this one field, so the queued PATCH names none of the rule's other values.
  change["enabled"] = enabled;
  fw::Task<AlertRule> remote = parts_->remote->setRuleEnabled(id, enabled, std::move(cancellable));
  return patchRule(parts_, std::move(id), std::move(change), std::move(remote));
}

fw::Task<void> LocalFleetAlertRepository::deleteRule(std::string id, fw::Cancellable cancellable) const {
  return deleteRuleLocally(parts_, std::move(id), std::move(cancellable));
}

fw::Task<AlertSeedResult> LocalFleetAlertRepository::seedDefaults(std::string orgId,
                                                                  fw::Cancellable cancellable) const {
  return seedLocally(parts_, std::move(orgId), std::move(cancellable));
}

fw::Task<AlertTriggerCatalogue> LocalFleetAlertRepository::listTriggers(std::string orgId,
                                                                        fw::Cancellable cancellable) const {
  // The catalogue is not read from the store, so it takes a request even while the store is open.
  return parts_->remote->listTriggers(std::move(orgId), std::move(cancellable));
}

}  // namespace app
