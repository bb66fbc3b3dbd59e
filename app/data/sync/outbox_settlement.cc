/*
 * Applies the server's answer to one queued write to the outbox, the conflicts and the scope's row
 * table. An accepted entry leaves the queue first, and the entries still queued for the row then
 * decide whether the server's row may replace the local one. When a create is answered with an id
 * of the server's, the local id is replaced in the row table, the outbox and the conflicts. A
 * refusal is recorded as a conflict before the local row is put back, because the conflict copies
 * that row. Nothing is kept between calls, and no function here opens a transaction of its own.
 */
#include "data/sync/outbox_settlement.h"

#include <db/connection.h>
#include <json/json_members.h>
#include <json/json_text.h>
#include <text/filled_text.h>

#include <nlohmann/json.hpp>

#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/conflicts_companion.h"
#include "data/sync/outbox_table.h"
#include "data/sync/sync_json.h"

namespace app {

namespace {

// An absent text stays absent, so renaming ids does not turn a missing body into an empty one.
std::optional<std::string> replaceIn(const std::optional<std::string>& text, const std::string& from,
                                     const std::string& to) {
  if (!text) return std::nullopt;
  return fw::filled(*text, from, to);
}

// Callers look members up by name, so any value that is not an object counts as one without
// members.
fw::Json objectOr(fw::Json value) { return value.is_object() ? std::move(value) : fw::Json::object(); }

void setVersion(fw::Connection& c, const std::string& scope, const std::string& rowId, std::int64_t version) {
  const SyncScope& known = RowTables::scopeOf(scope);
  // SQL cannot bind a table name, so it is joined into the text from the scope's definition; the
  // version and the id are bound.
  c.execute("UPDATE " + std::string(known.table) + " SET version = ? WHERE id = ?", {version, rowId});
}

// Members of the local row that later queued writes changed: those whose JSON text
// differs from the previous data of the first of them.
fw::Json carriedChanges(const LocalRow& local, const OutboxEntry& firstRest) {
  // With previous data {"title": "A", "note": "x"} and a local row {"title": "B", "note": "x"},
  // only {"title": "B"} is carried. The loop runs over the local members, so a member that the
  // local row lacks is not carried.
  const fw::Json prev = objectOr(decodeJsonText(firstRest.prevData));
  fw::Json carried = fw::Json::object();
  for (const auto& [name, value] : local.data.items()) {
    // The caller writes the server's id itself, so the local one must not travel with the changes.
    if (name == "id" || name == "pending" || name == "syncOrigin") continue;
    if (!fw::json::sameMember(prev, local.data, name)) carried[name] = value;
  }
  return carried;
}

}  // namespace

// For row "t1", a POST to "/tasks" is a create, while a POST to "/tasks/t1/close" is not.
bool OutboxSettlement::isCreateWrite(const std::string& method, const std::string& path, const std::string& rowId) {
  return method == "POST" && path.find(rowId) == std::string::npos;
}

bool OutboxSettlement::isCreate(const OutboxEntry& entry) {
  return entry.op == "create" || (entry.op == "update" && isCreateWrite(entry.method, entry.path, entry.rowId));
}

// False is returned only while later writes of the row are queued and the local row keeps its
// data.
bool OutboxSettlement::acknowledged(fw::Connection& c, const OutboxEntry& entry, const fw::Json& reply,
                                    std::int64_t now) {
  // The entry must go before the row's entries are read: otherwise the list would hold the entry
  // itself and never be empty, and the server's row would not be applied.
  OutboxTable::remove(c, entry.seq);
  const std::vector<OutboxEntry> rest = OutboxTable::ofRow(c, entry.scope, entry.rowId);
  if (entry.op == "delete") {
    // A write queued after the delete still needs the local row, so the row goes only when nothing
    // else is queued for it.
    if (rest.empty()) RowTables::removeRow(c, entry.scope, entry.rowId);
    return true;
  }
  const std::optional<fw::Json> row = rowFrom(reply, entry.rowId);
  const SyncScope* scope = Scopes::byName(entry.scope);
  // No row was found under the local id. For a create in a scope whose ids the server assigns, the
  // answer is searched for a row with an id of its own.
  if (!row && isCreate(entry) && scope && scope->serverAssignsId) {
    const std::optional<fw::Json> created = createdRowFrom(reply);
    // Without a usable id there is nothing to rename to, and the answer is handled below as one
    // without a row.
    if (created && !fw::idText(fw::json::memberOrNull(*created, "id")).empty()) {
      adoptServerId(c, entry, *created, rest, now);
      return true;
    }
  }
  if (!rest.empty()) {
    // The local row already holds the later writes; only the server's version is taken.
    if (!row) return false;
    const std::int64_t version = RowTables::rowVersion(*row);
    // A version below 1 counts as no version, as it does in rebase.
    if (version < 1) return false;
    setVersion(c, entry.scope, entry.rowId, version);
    // If the settled entry had base version 4 and the server answers with 5, later entries based
    // on 4 or on nothing move to 5, while one based on 7 keeps it. Left at 4, a later write would
    // name a version that this one has already replaced.
    for (const auto& later : rest)
      if (!later.baseVersion || later.baseVersion == entry.baseVersion)
        c.execute("UPDATE outbox SET base_version = ? WHERE seq = ?", {version, later.seq});
    return false;
  }
  if (!row)
    RowTables::setRowOrigin(c, entry.scope, entry.rowId);
  else
    RowTables::applyServerRow(c, entry.scope, *row, now, true);
  return true;
}

// Moves the row to the server's id. The later local changes are read first, because removing the
// row loses them; the server's row is then stored, the changes are laid over it, and the queued
// and conflicting writes are renamed last.
void OutboxSettlement::adoptServerId(fw::Connection& c, const OutboxEntry& entry, const fw::Json& created,
                                     const std::vector<OutboxEntry>& rest, std::int64_t now) {
  const std::string& localId = entry.rowId;
  const std::string serverId = fw::idText(fw::json::memberOrNull(created, "id"));
  fw::Json carried = fw::Json::object();
  bool tombstone = false;
  if (!rest.empty()) {
    if (auto local = RowTables::localRow(c, entry.scope, localId)) {
      // A row that a later queued write marked as deleted must stay marked under its new id.
      tombstone = local->deletedAt.has_value();
      carried = carriedChanges(*local, rest.front());
    }
  }
  RowTables::removeRow(c, entry.scope, localId);
  RowTables::applyServerRow(c, entry.scope, created, now, true);
  if (!rest.empty()) {
    auto stored = RowTables::localRow(c, entry.scope, serverId);
    fw::Json data = stored ? stored->data : fw::Json::object();
    // If the server answers with title "A" but a later queued write made it "B", the row goes on
    // showing "B".
    for (const auto& [name, value] : carried.items()) data[name] = value;
    data["id"] = serverId;
    // Replacing in the dumped text also reaches the local id inside nested members.
    const fw::Json renamed = fw::Json::parse(fw::filled(data.dump(), localId, serverId));
    RowTables::putLocalRow(c, entry.scope, serverId, renamed, tombstone);
  }
  renameInOutbox(c, entry, localId, serverId, RowTables::rowVersion(created));
  renameInConflicts(c, localId, serverId);
}

void OutboxSettlement::renameInOutbox(fw::Connection& c, const OutboxEntry& entry, const std::string& localId,
                                      const std::string& serverId, std::int64_t createdVersion) {
  for (const auto& other : OutboxTable::mentioning(c, localId)) {
    // Entries of other rows may only refer to the new row, for instance in their body; they keep
    // their own row id.
    const bool wasLocal = other.rowId == localId;
    std::optional<std::int64_t> base = other.baseVersion;
    // A write queued before the create was answered has no version to build on, so it takes the
    // created one. The version belongs to this row alone, hence the checks of scope and row id.
    if (other.scope == entry.scope && wasLocal && !base && createdVersion > 0) base = createdVersion;
    c.execute("UPDATE outbox SET row_id = ?, path = ?, body = ?, prev_data = ?, base_version = ? WHERE seq = ?",
              {wasLocal ? serverId : other.rowId, fw::filled(other.path, localId, serverId),
               fw::DbValue(replaceIn(other.body, localId, serverId)),
               fw::DbValue(replaceIn(other.prevData, localId, serverId)), fw::DbValue(base), other.seq});
  }
}

void OutboxSettlement::renameInConflicts(fw::Connection& c, const std::string& localId, const std::string& serverId) {
  // The id is bound once and used four times as ?1; COALESCE makes an absent text count as no
  // match.
  const auto rows = c.query(
      "SELECT id, row_id, path, body, local_data FROM conflicts WHERE row_id = ?1 OR instr(path, ?1) > 0 "
      "OR instr(COALESCE(body, ''), ?1) > 0 OR instr(COALESCE(local_data, ''), ?1) > 0",
      {localId});
  for (const auto& row : rows) {
    const std::string rowId = row.getText("row_id");
    c.execute("UPDATE conflicts SET row_id = ?, path = ?, body = ?, local_data = ? WHERE id = ?",
              {rowId == localId ? serverId : rowId, fw::filled(row.getText("path"), localId, serverId),
               fw::DbValue(replaceIn(row.getOptionalText("body"), localId, serverId)),
               fw::DbValue(replaceIn(row.getOptionalText("local_data"), localId, serverId)), row.getInt("id")});
  }
}

void OutboxSettlement::rollBack(fw::Connection& c, const OutboxEntry& entry, const std::optional<fw::Json>& current,
                                const std::string& kind, const std::string& message, std::int64_t now) {
  // Read before anything changes, so that the conflict keeps the data the user had when the write
  // was refused.
  const std::optional<LocalRow> local = RowTables::localRow(c, entry.scope, entry.rowId);
  ConflictsCompanion conflict =
      ConflictsCompanion::insert(entry.key, entry.scope, entry.rowId, kind, entry.method, entry.path, now);
  conflict.body = entry.body;
  conflict.localData = local ? std::optional<std::string>(local->data.dump()) : std::nullopt;
  conflict.serverData = current ? std::optional<std::string>(current->dump()) : std::nullopt;
  conflict.serverVersion = current ? std::optional<std::int64_t>(RowTables::rowVersion(*current)) : std::nullopt;
  conflict.message = std::optional<std::string>(message);
  conflict.insertInto(c);

  OutboxTable::remove(c, entry.seq);
  const std::vector<OutboxEntry> rest = OutboxTable::ofRow(c, entry.scope, entry.rowId);
  if (kind == "deleted") {
    // The server no longer has the row, so its later writes go too, without conflicts of their
    // own.
    for (const auto& later : rest) OutboxTable::remove(c, later.seq);
    RowTables::removeRow(c, entry.scope, entry.rowId);
    return;
  }
  if (!rest.empty()) return;  // the local row holds the later writes
  // A server row that stores nothing (one without an id) must not leave the row pending
  // with no write queued for it: the rules for an answer without one apply instead.
  if (current && RowTables::applyServerRow(c, entry.scope, *current, now, true)) return;
  // Reached when no server row could be stored. A refused create leaves no row; without previous
  // data the local data stays and only the origin is set; otherwise the previous data returns with
  // the deletion mark off, so a row whose delete was refused shows again.
  if (entry.op == "create")
    RowTables::removeRow(c, entry.scope, entry.rowId);
  else if (!entry.prevData)
    RowTables::setRowOrigin(c, entry.scope, entry.rowId);
  else
    RowTables::putLocalRow(c, entry.scope, entry.rowId, RowTables::decodeRow(entry.prevData), false, "server");
}

void OutboxSettlement::dropNotFound(fw::Connection& c, const OutboxEntry& entry) {
  OutboxTable::remove(c, entry.seq);
  RowTables::removeRow(c, entry.scope, entry.rowId);
}

bool OutboxSettlement::canRebase(const OutboxEntry& entry, const fw::Json& patch,
                                 const std::optional<fw::Json>& current, bool rebased) {
  // A send that already follows a rebase is not rebased again, which keeps two disagreeing sides
  // from repeating this without end.
  if (!current || entry.op != "update" || rebased) return false;
  const fw::Json prev = objectOr(decodeJsonText(entry.prevData));
  for (const auto& [name, value] : patch.items()) {
    (void)value;
    // With previous title "A" and a patch of the title, a server row with title "A" and a changed
    // note passes, but one with title "C" does not. Only members of the patch are compared.
    if (!fw::json::sameMember(*current, prev, name)) return false;
  }
  return true;
}

// Since the previous data becomes the server's row, a later rollBack that gets no server row
// restores this one and not the older state.
void OutboxSettlement::rebase(fw::Connection& c, const OutboxEntry& entry, const fw::Json& patch,
                              const fw::Json& current, const std::string& newKey) {
  const std::int64_t version = RowTables::rowVersion(current);
  const std::optional<std::int64_t> base = version < 1 ? std::nullopt : std::optional<std::int64_t>(version);
  // The lease stays: the rebased entry is sent again at once by the sender that holds it,
  // and freeing it here would let a second engine send the same write under the new key.
  c.execute("UPDATE outbox SET key = ?, base_version = ?, prev_data = ?, next_attempt_at = 0 WHERE seq = ?",
            {newKey, fw::DbValue(base), current.dump(), entry.seq});
  fw::Json data = RowTables::stripView(current);
  const fw::Json changes = RowTables::stripView(patch);
  // The patch goes on last, so its members win over the server's.
  for (const auto& [name, value] : changes.items()) data[name] = value;
  RowTables::putLocalRow(c, entry.scope, entry.rowId, data);
  setVersion(c, entry.scope, entry.rowId, version);
}

}  // namespace app
