/*
 * Lists the open conflicts and stores the user's answer to one of them. Dismissing and taking the
 * server's state only stamp the conflict row, while the two keep answers also queue the refused
 * write again through LocalWriter. Every answer goes through markOpen, whose `resolved_at IS NULL`
 * condition lets the first one stand. The hooks run after the awaited database work has ended, so
 * what they trigger finds the answer already stored.
 */
#include "data/sync/conflict_answers.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <utility>

#include "data/local/app_database.h"
#include "data/local/store_time.h"
#include "data/sync/local_writer.h"

namespace app {

namespace {

// Shared by the list and the single read, which append their own WHERE; SyncConflict::fromRow
// reads the rows of both, so the columns must keep matching it.
constexpr const char* kSelectConflict =
    "SELECT id, outbox_key, scope, row_id, kind, method, path, body, local_data, server_data, server_version, "
    "message, created_at, resolved_at, resolution FROM conflicts";

// Sets the answer of an open conflict; an answered one keeps its first answer and time.
bool markOpen(fw::Connection& c, std::int64_t id, const std::string& resolution, std::int64_t now) {
  // No changed row means an unknown id or an earlier answer. Both callers drop the result, so a
  // late answer ends quietly.
  return c.execute("UPDATE conflicts SET resolved_at = ?, resolution = ? WHERE id = ? AND resolved_at IS NULL",
                   {now, resolution, id}) > 0;
}

// No stored body gives JSON null, which is queued as a write without a body. Parsing runs with
// exceptions off: malformed text becomes a discarded value, which is no object, so it ends in the
// same throw as a valid `[1]`.
fw::Json decodeBody(const SyncConflict& conflict) {
  if (!conflict.body) return nullptr;
  fw::Json body = fw::Json::parse(*conflict.body, nullptr, false);
  if (!body.is_object()) throw std::invalid_argument("the conflict's stored body is not a JSON object");
  return body;
}

// With row id "r1", a POST to "/items" is a create, while a POST to "/items/r1/close" is not,
// because its path already names the row.
bool isCreateWrite(const SyncConflict& conflict) {
  return conflict.method == "POST" && conflict.path.find(conflict.rowId) == std::string::npos;
}

}  // namespace

// The database and the writer are kept as pointers and must outlive this object. An empty clock is
// replaced here, so now_ can be called without a check.
ConflictAnswers::ConflictAnswers(AppDatabase& db, const LocalWriter& writer, Hooks hooks, Clock now)
    : db_(&db), writer_(&writer), hooks_(std::move(hooks)), now_(now ? std::move(now) : Clock(storeNowMs)) {}

fw::Task<std::vector<SyncConflict>> ConflictAnswers::openConflicts() const {
  return db_->run([](fw::Connection& c) {
    std::vector<SyncConflict> open;
    // The id settles the order of conflicts that share a created_at.
    for (const auto& row :
         c.query(std::string(kSelectConflict) + " WHERE resolved_at IS NULL ORDER BY created_at DESC, id DESC"))
      open.push_back(SyncConflict::fromRow(row));
    return open;
  });
}

fw::Task<void> ConflictAnswers::dismiss(std::int64_t id) const { return mark(id, "dismissed"); }

fw::Task<void> ConflictAnswers::takeServer(std::int64_t id) const { return mark(id, "took_server"); }

fw::Task<void> ConflictAnswers::keepMine(std::int64_t id) const { return requeue(id, Requeue::keepMine); }

fw::Task<void> ConflictAnswers::keepBoth(std::int64_t id) const { return requeue(id, Requeue::keepBoth); }

// Neither announces nor wakes, since only the conflict row changes: no local row and no queued
// write. The status is refreshed even when the conflict was unknown or already answered.
fw::Task<void> ConflictAnswers::mark(std::int64_t id, std::string resolution) const {
  // Named, not a temporary of the await: GCC 12 destroys such a lambda twice.
  auto answer = [this, id, resolution = std::move(resolution)](fw::Connection& c) {
    markOpen(c, id, resolution, now_());
  };
  auto answering = db_->run(std::move(answer));
  co_await answering;
  co_await refresh();
}

fw::Task<void> ConflictAnswers::requeue(std::int64_t id, Requeue how) const {
  // The read, the requeue and the answer are one unit: a conflict is never answered
  // without its write queued, and never queued twice. (Named, as above.)
  auto unit = [this, id, how](fw::Connection& c) -> std::optional<std::string> {
    const auto row = c.queryOne(std::string(kSelectConflict) + " WHERE id = ?", {id});
    if (!row) return std::nullopt;
    const SyncConflict conflict = SyncConflict::fromRow(*row);
    // An empty result tells the code after the transaction that nothing was queued, so it skips
    // every hook.
    if (conflict.resolvedAt) return std::nullopt;
    fw::Json body = decodeBody(conflict);
    std::optional<std::int64_t> baseVersion = conflict.serverVersion;
    if (how == Requeue::keepBoth) {
      // A write without a body still needs an object to carry the flag.
      if (body.is_null()) body = fw::Json::object();
      body["confirmDuplicate"] = true;
      baseVersion = std::nullopt;
    }
    writer_->requeueOn(c, baseVersion, body, isCreateWrite(conflict), conflict.method, conflict.path,
                       conflict.rowId, conflict.scope);
    markOpen(c, id, how == Requeue::keepMine ? "kept_mine" : "kept_both", now_());
    return conflict.scope;
  };
  auto resolving = db_->transaction(std::move(unit));
  std::optional<std::string> scope = co_await resolving;
  if (!scope) co_return;
  // Each hook may be left empty, and calling an empty std::function throws, hence the checks. The
  // wake comes last, after the status has been read with the new entry in the outbox.
  if (hooks_.announce) hooks_.announce(*scope);
  co_await refresh();
  if (hooks_.wake) hooks_.wake();
}

fw::Task<void> ConflictAnswers::refresh() const {
  if (hooks_.refreshStatus) co_await hooks_.refreshStatus();
}

}  // namespace app
