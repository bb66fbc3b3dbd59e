#include "data/sync/change_pull.h"

#include <db/connection.h>
#include <http/http_client.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/sync_cursor.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_json.h"

namespace app {

namespace {

constexpr const char* kCursorKey = "cursor";

// Answers at least this long leave enough freed memory behind to be worth giving back.
constexpr std::size_t kLargeAnswerBytes = 1 << 20;

// Gives the system back the pages that freed memory left empty. The allocator keeps what a
// large answer and its rows freed (in the worker's arena above all) for later use, and the
// process would stay at its peak for as long as it runs.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

std::vector<ServerRow>& rowsOf(ChangePull::ScopeRows& rows, const std::string& scope) {
  for (auto& [name, list] : rows)
    if (name == scope) return list;
  rows.emplace_back(scope, std::vector<ServerRow>());
  return rows.back().second;
}

bool hasRowsOf(const ChangePull::ScopeRows& rows, const std::string& scope) {
  for (const auto& entry : rows)
    if (entry.first == scope) return true;
  return false;
}

bool hasAnyRow(fw::Connection& c, const SyncScope& scope) {
  return c.queryOne("SELECT 1 FROM " + std::string(scope.table) + " LIMIT 1").has_value();
}

bool hasServerRow(fw::Connection& c, const SyncScope& scope) {
  return c.queryOne("SELECT 1 FROM " + std::string(scope.table) + " WHERE origin = 'server' LIMIT 1").has_value();
}

fw::HttpRequest snapshotRequest(const std::string& orgId, const std::vector<std::string>& names) {
  return fw::HttpRequest::get("/sync/snapshot", {{"orgId", orgId}, {"scope", joined(names)}});
}

fw::HttpRequest continuationRequest(const std::string& orgId, const std::string& scope, const std::string& afterId) {
  return fw::HttpRequest::get("/sync/snapshot", {{"orgId", orgId}, {"scope", scope}, {"afterId", afterId}});
}

fw::HttpRequest changesRequest(const std::string& orgId, const std::string& since,
                               const std::vector<std::string>& names, int limit) {
  return fw::HttpRequest::get(
      "/sync/changes",
      {{"orgId", orgId}, {"since", since}, {"scope", joined(names)}, {"limit", std::to_string(limit)}});
}

}  // namespace

std::vector<std::string> ChangePull::pulledNames() const {
  std::vector<std::string> names;
  for (const auto& scope : Scopes::pulledScopes) names.emplace_back(scope.name);
  return names;
}

fw::Task<fw::Json> ChangePull::fetch(fw::HttpRequest request) {
  const std::string path = request.path;
  const fw::HttpResponse answer = co_await engine_.client_->fetch(std::move(request));
  // The parser ends the text at a NUL byte; whatever follows one is no page.
  if (answer.body.find('\0') != std::string::npos) throw InvalidAnswer(path, "a NUL byte in the answer");
  fw::Json value = fw::Json::parse(answer.body, nullptr, false);
  if (value.is_discarded() || !value.is_object()) throw InvalidAnswer(path);
  co_return value;
}

fw::Task<SnapshotAnswer> ChangePull::fetchSnapshot(fw::HttpRequest request) {
  const std::string path = request.path;
  fw::HttpResponse answer = co_await engine_.client_->fetch(std::move(request));
  auto body = std::make_shared<const std::string>(std::move(answer.body));
  // Read on the worker: a first snapshot is megabytes of text, more than a frame's time.
  auto read = [body](fw::Connection&) { return SnapshotAnswer::scan(body); };
  auto reading = engine_.db_->run(std::move(read));
  std::optional<SnapshotAnswer> scanned = co_await reading;
  if (!scanned) throw InvalidAnswer(path);
  if (const std::string fault = scanned->fault(); !fault.empty()) throw InvalidAnswer(path, fault);
  co_return std::move(*scanned);
}

std::string ChangePull::pageCursor(const fw::Json& page, const std::string& absent, const std::string& path) {
  const fw::Json* found = fw::json::anyMember(page, kCursorKey);
  if (!found) return absent;
  if (found->is_number_integer()) return fw::textOf(*found);
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    bool digits = !text.empty();
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (digits) return text;
  }
  throw InvalidAnswer(path, "a cursor that is neither an integer nor a text of digits");
}

std::vector<fw::Json> ChangePull::pageChanges(const fw::Json& page, const std::string& path) {
  const fw::Json* found = fw::json::anyMember(page, "changes");
  if (!found) return {};
  if (!found->is_array()) throw InvalidAnswer(path, "changes that are not a list");
  std::vector<fw::Json> changes;
  changes.reserve(found->size());
  for (const auto& change : *found) {
    if (!change.is_object()) throw InvalidAnswer(path, "a change that is not an object");
    if (!fw::json::hasObject(change, "row")) throw InvalidAnswer(path, "a change without a row");
    if (fw::idText(fw::json::memberOrNull(*fw::json::member(change, "row"), "id")).empty())
      throw InvalidAnswer(path, "a row without an id");
    changes.push_back(change);
  }
  return changes;
}

fw::Task<std::set<std::string>> ChangePull::run() {
  std::exception_ptr failure;
  try {
    auto readingCursor = engine_.db_->run([](fw::Connection& c) { return RowTables::readMeta(c, kCursorKey); });
    const auto cursor = co_await readingCursor;
    if (cursor)
      co_await delta(*cursor);
    else
      co_await snapshot(pulledNames(), true);
    auto noteTime = [at = std::to_string(engine_.now())](fw::Connection& c) {
      RowTables::writeMeta(c, "last_synced_at", at);
    };
    auto noting = engine_.db_->run(std::move(noteTime));
    co_await noting;
    engine_.updateStatus({.offline = false, .clearError = true});
  } catch (const fw::HttpException& e) {
    engine_.noteFailure(e);
    failure = std::current_exception();
  } catch (const InvalidAnswer&) {
    engine_.noteInvalidAnswer();
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  engine_.notifyChanged(changed_);
  if (failure) std::rethrow_exception(failure);
  co_return changed_;
}

// ---- snapshots

fw::Task<void> ChangePull::snapshot(std::vector<std::string> names, bool full) {
  if (names.empty()) co_return;
  SnapshotAnswer page = co_await fetchSnapshot(snapshotRequest(engine_.orgId_, names));
  const fw::Json& answer = page.head;
  const std::string cursor = pageCursor(answer, "0", "/sync/snapshot");
  ScopeRows rows;
  std::vector<std::shared_ptr<const std::string>> bodies{std::move(page.body)};
  for (const auto& name : fw::json::listOfTexts(answer, "scopes")) {
    if (hasRowsOf(rows, name)) continue;  // a scope named twice keeps the rows it was given
    rowsOf(rows, name) = page.takeRows(name);
  }
  page.data.clear();  // rows of scopes the answer does not list point into the body moved above
  std::set<std::string> incomplete;
  const fw::Json truncated = fw::json::objectOrEmpty(answer, "truncated");
  for (const auto& [scope, after] : truncated.items()) {
    const std::string afterId = fw::idText(after);
    if (afterId.empty()) continue;
    Continuation more = co_await continuation(scope, afterId);
    auto& list = rowsOf(rows, scope);
    list.insert(list.end(), std::make_move_iterator(more.rows.begin()), std::make_move_iterator(more.rows.end()));
    bodies.insert(bodies.end(), more.bodies.begin(), more.bodies.end());
    if (!more.complete) incomplete.insert(scope);
  }
  const std::vector<std::string> denied = fw::json::listOfTexts(answer, "denied");
  const std::int64_t now = engine_.now();
  std::size_t answered = 0;
  for (const auto& body : bodies) answered += body->size();
  // The bodies go with the rows, whose texts point into them, and are freed on the worker.
  auto store = [rows = std::move(rows), bodies = std::move(bodies), incomplete, denied, cursor, full,
                now](fw::Connection& c) { return storeSnapshot(c, rows, incomplete, denied, cursor, full, now); };
  auto storing = engine_.db_->transaction(std::move(store));
  const std::set<std::string> changed = co_await storing;
  changed_.insert(changed.begin(), changed.end());
  // On the worker, once the rows and bodies are gone with the store job.
  if (answered >= kLargeAnswerBytes) {
    auto giving = engine_.db_->run([](fw::Connection&) { returnFreedMemory(); });
    co_await giving;
  }
}

fw::Task<ChangePull::Continuation> ChangePull::continuation(std::string scope, std::string afterId) {
  Continuation result;
  std::set<std::string> asked;
  while (!afterId.empty()) {
    // A server that names an id it was already asked about would page forever.
    if (!asked.insert(afterId).second || static_cast<int>(asked.size()) > kMaxContinuationPages) {
      result.complete = false;
      co_return result;
    }
    SnapshotAnswer page = co_await fetchSnapshot(continuationRequest(engine_.orgId_, scope, afterId));
    for (auto& row : page.takeRows(scope)) result.rows.push_back(std::move(row));
    result.bodies.push_back(page.body);
    afterId = fw::json::text(fw::json::objectOrEmpty(page.head, "truncated"), scope);
  }
  co_return result;
}

std::set<std::string> ChangePull::storeSnapshot(fw::Connection& c, const ScopeRows& rows,
                                                const std::set<std::string>& incomplete,
                                                const std::vector<std::string>& denied, const std::string& cursor,
                                                bool full, std::int64_t now) {
  std::set<std::string> changed;
  for (const auto& [name, list] : rows) {
    const SyncScope* scope = Scopes::byName(name);
    if (!scope) continue;
    // Into a scope that held no server row, the only server rows are the ones applied now,
    // and every one of them is among the answer's ids unless its id is not a string or a
    // number (stored under its text form, yet not counted as an id).
    bool pruneDue = hasServerRow(c, *scope);
    bool applied = false;
    for (const auto& row : list) {
      if (!RowTables::applyServerRow(c, *scope, row, now)) continue;
      applied = true;
      if (!row.idIsScalar) pruneDue = true;
    }
    if (applied) changed.insert(name);
    // Rows beyond an unfinished continuation are not known to be gone: nothing is pruned
    // and the scope is not ready, so that it is read from the server until a snapshot
    // completes.
    if (incomplete.count(name)) continue;
    if (pruneDue) {
      std::set<std::string> ids;
      for (const auto& row : list)
        if (!row.listedId().empty()) ids.emplace(row.listedId());
      if (RowTables::pruneScope(c, name, ids) > 0) changed.insert(name);
    }
    RowTables::writeMeta(c, "ready." + name, "1");
  }
  forgetDenied(c, denied, changed);
  const auto stored = RowTables::readMeta(c, kCursorKey);
  if (full || !stored || compareCursors(cursor, *stored) < 0) RowTables::writeMeta(c, kCursorKey, cursor);
  return changed;
}

void ChangePull::forgetDenied(fw::Connection& c, const std::vector<std::string>& names,
                              std::set<std::string>& changed) {
  fw::Json remembered = fw::Json::array();
  for (const auto& name : names) {
    remembered.push_back(name);
    const SyncScope* scope = Scopes::byName(name);
    if (!scope) continue;
    RowTables::deleteMeta(c, "ready." + name);
    if (!hasAnyRow(c, *scope)) continue;
    c.execute("DELETE FROM " + std::string(scope->table) + " WHERE origin = 'server'");
    changed.insert(name);
  }
  RowTables::writeMeta(c, "denied_scopes", remembered.dump());
}

// ---- changes

fw::Task<void> ChangePull::delta(std::string since) {
  const std::vector<std::string> names = pulledNames();
  for (int page = 0; page < SyncEngine::kMaxChangePages; ++page) {
    std::optional<fw::Json> answer;
    bool cursorRefused = false;
    try {
      answer = co_await fetch(changesRequest(engine_.orgId_, since, names, engine_.changesPageLimit_));
    } catch (const fw::HttpException& e) {
      if (e.statusCode() != 400) throw;
      cursorRefused = true;
    }
    if (cursorRefused) {
      // The server no longer knows the cursor: the whole store starts again.
      auto forgettingCursor = engine_.db_->run([](fw::Connection& c) { RowTables::deleteMeta(c, kCursorKey); });
      co_await forgettingCursor;
      co_await snapshot(names, true);
      co_return;
    }
    const std::string next = pageCursor(*answer, since, "/sync/changes");
    const std::vector<fw::Json> changes = pageChanges(*answer, "/sync/changes");
    const std::vector<std::string> denied = fw::json::listOfTexts(*answer, "denied");
    const std::int64_t now = engine_.now();
    auto store = [changes, denied, next, now](fw::Connection& c) {
      return storeChanges(c, changes, denied, next, now);
    };
    auto storing = engine_.db_->transaction(std::move(store));
    const std::set<std::string> changed = co_await storing;
    changed_.insert(changed.begin(), changed.end());
    std::vector<std::string> unready = co_await notReady(fw::json::listOfTexts(*answer, "scopes"));
    co_await snapshot(std::move(unready), false);

    const bool hasMore = fw::json::flag(*answer, "hasMore");
    if (!hasMore || next == since) {
      if (hasMore || fw::json::flag(*answer, "settling")) engine_.scheduleWake(SyncEngine::kSettlingWake);
      co_return;
    }
    since = next;
  }
}

fw::Task<std::vector<std::string>> ChangePull::notReady(std::vector<std::string> names) {
  auto read = [names](fw::Connection& c) {
    std::vector<std::string> waiting;
    for (const auto& name : names) {
      // A name outside the scope list could never become ready: asking for it would
      // repeat on every page of every run.
      if (!Scopes::byName(name)) continue;
      if (RowTables::readMeta(c, "ready." + name) != std::optional<std::string>("1")) waiting.push_back(name);
    }
    return waiting;
  };
  auto reading = engine_.db_->run(std::move(read));
  co_return co_await reading;
}

std::set<std::string> ChangePull::storeChanges(fw::Connection& c, const std::vector<fw::Json>& changes,
                                               const std::vector<std::string>& denied, const std::string& cursor,
                                               std::int64_t now) {
  std::set<std::string> changed;
  for (const auto& change : changes) {
    const std::string scope = fw::json::text(change, "scope");
    if (!Scopes::byName(scope)) continue;
    const fw::Json* row = fw::json::member(change, "row");
    if (!row || !row->is_object() || row->empty()) continue;
    if (RowTables::applyServerRow(c, scope, *row, now)) changed.insert(scope);
  }
  forgetDenied(c, denied, changed);
  RowTables::writeMeta(c, kCursorKey, cursor);
  return changed;
}

}  // namespace app
