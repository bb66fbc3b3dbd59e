/*
 * Keeps the SQL that reads, leases, reschedules and deletes outbox entries. The reads share one
 * column list, and those returning several entries sort by seq, which is the queue order. Nothing
 * is cached, so each call sees what its connection sees.
 */
#include "data/sync/outbox_table.h"

#include <db/connection.h>

#include <string>

namespace app {

namespace {

// The reads below pass rows of these columns to OutboxEntry::fromRow, so a column that it needs
// must be listed here.
constexpr const char* kSelect =
    "SELECT seq, key, scope, row_id, op, method, path, body, policy, base_version, prev_data, attempts, "
    "next_attempt_at, lease_until, last_error, created_at FROM outbox";

std::vector<OutboxEntry> entriesOf(const std::vector<fw::Row>& rows) {
  std::vector<OutboxEntry> entries;
  entries.reserve(rows.size());
  for (const auto& row : rows) entries.push_back(OutboxEntry::fromRow(row));
  return entries;
}

}  // namespace

std::vector<OutboxEntry> OutboxTable::all(fw::Connection& c) {
  return entriesOf(c.query(std::string(kSelect) + " ORDER BY seq ASC"));
}

std::optional<OutboxEntry> OutboxTable::bySeq(fw::Connection& c, std::int64_t seq) {
  auto row = c.queryOne(std::string(kSelect) + " WHERE seq = ?", {seq});
  if (!row) return std::nullopt;
  return OutboxEntry::fromRow(*row);
}

std::vector<OutboxEntry> OutboxTable::ofRow(fw::Connection& c, std::string_view scope, std::string_view rowId) {
  return entriesOf(c.query(std::string(kSelect) + " WHERE scope = ? AND row_id = ? ORDER BY seq ASC", {scope, rowId}));
}

std::vector<OutboxEntry> OutboxTable::mentioning(fw::Connection& c, std::string_view id) {
  // instr takes the id literally, so a % or _ in it is no wildcard as it would be with LIKE.
  return entriesOf(c.query(std::string(kSelect) +
                               " WHERE row_id = ?1 OR instr(path, ?1) > 0 OR instr(COALESCE(body, ''), ?1) > 0 "
                               "OR instr(COALESCE(prev_data, ''), ?1) > 0 ORDER BY seq ASC",
                           {id}));
}

void OutboxTable::remove(fw::Connection& c, std::int64_t seq) { c.execute("DELETE FROM outbox WHERE seq = ?", {seq}); }

// Test and update are one statement, so two senders cannot both take the lease. A lease until 1000
// is refused at 1000 and granted at 1001; an entry that is gone also gives false.
bool OutboxTable::claim(fw::Connection& c, std::int64_t seq, std::int64_t until, std::int64_t now) {
  return c.execute("UPDATE outbox SET lease_until = ? WHERE seq = ? AND (lease_until IS NULL OR lease_until < ?)",
                   {until, seq, now}) == 1;
}

// Attempts, due time and lease stay as they are.
void OutboxTable::setLastError(fw::Connection& c, std::int64_t seq, const std::optional<std::string>& lastError) {
  c.execute("UPDATE outbox SET last_error = ? WHERE seq = ?", {fw::DbValue(lastError), seq});
}

void OutboxTable::reschedule(fw::Connection& c, std::int64_t seq, std::int64_t attempts, std::int64_t nextAttemptAt,
                             const std::string& lastError) {
  c.execute("UPDATE outbox SET attempts = ?, next_attempt_at = ?, lease_until = NULL, last_error = ? WHERE seq = ?",
            {attempts, nextAttemptAt, lastError, seq});
}

}  // namespace app
