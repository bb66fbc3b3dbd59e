#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "db/db_value.h"

namespace fw {

// The values bound to one statement: either positional (bound to ?1, ?2, ... in order)
// or named (":id", "@id" or "$id"; a name given without its prefix matches any of them).
// Every parameter of the statement must receive a value, and no value may be left over.
class Params {
 public:
  using Named = std::pair<std::string, DbValue>;

  Params() = default;
  Params(std::initializer_list<DbValue> positional) : positional_(positional) {}
  explicit Params(std::vector<DbValue> positional) : positional_(std::move(positional)) {}
  static Params named(std::initializer_list<Named> values);

  // Adds a positional value; throws std::logic_error on a set of named values.
  Params& add(DbValue value);
  // Adds a named value; throws std::logic_error on a set of positional values.
  Params& set(std::string name, DbValue value);

  bool isNamed() const { return !named_.empty(); }
  bool empty() const { return positional_.empty() && named_.empty(); }
  std::size_t size() const { return positional_.size() + named_.size(); }
  const std::vector<DbValue>& positional() const { return positional_; }
  const std::vector<Named>& namedValues() const { return named_; }

 private:
  std::vector<DbValue> positional_;
  std::vector<Named> named_;
};

}  // namespace fw
