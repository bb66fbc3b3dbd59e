#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/statement.h"

namespace fw {

// The prepared statements of one connection, keyed by SQL text, least recently used
// dropped first. A statement is taken out while it runs and given back afterwards, so
// a statement run while the same SQL is already running simply prepares a second one.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}

  // The cached statement for `sql`, or nullptr.
  std::unique_ptr<Statement> take(std::string_view sql);
  // Keeps a statement that has been reset.
  void give(std::string_view sql, std::unique_ptr<Statement> statement);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::unique_ptr<Statement> statement;
    std::uint64_t lastUse = 0;
  };
  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace fw
