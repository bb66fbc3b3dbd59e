/*
 * Lends out prepared statements by exact SQL text: take removes the entry and passes on ownership,
 * and give stores it again with a rising use stamp.
 */
#include "db/statement_cache.h"

namespace fw {

std::unique_ptr<Statement> StatementCache::take(std::string_view sql) {
  auto it = entries_.find(std::string(sql));
  if (it == entries_.end()) return nullptr;
  auto statement = std::move(it->second.statement);
  entries_.erase(it);
  return statement;
}

void StatementCache::give(std::string_view sql, std::unique_ptr<Statement> statement) {
  // With no capacity the statement is destroyed on return, which finalizes it.
  if (capacity_ == 0) return;
  std::string key(sql);
  // A second copy of the same SQL (prepared while the first ran) replaces the first.
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second = Entry{std::move(statement), ++clock_};
    return;
  }
  // Evicting before the insert keeps the size within capacity_.
  if (entries_.size() >= capacity_) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    entries_.erase(oldest);
  }
  entries_.emplace(std::move(key), Entry{std::move(statement), ++clock_});
}

}  // namespace fw
