/*
 * Fills a parameter set whose add and set each check the other list first, so that positional and
 * named values do not mix.
 */
#include "db/params.h"

#include <stdexcept>

namespace fw {

Params Params::named(std::initializer_list<Named> values) {
  Params params;
  for (const auto& [name, value] : values) params.set(name, value);
  return params;
}

Params& Params::add(DbValue value) {
  if (!named_.empty()) throw std::logic_error("positional value added to named parameters");
  positional_.push_back(std::move(value));
  return *this;
}

Params& Params::set(std::string name, DbValue value) {
  if (!positional_.empty()) throw std::logic_error("named value added to positional parameters");
  if (name.empty()) throw std::logic_error("empty parameter name");
  for (auto& entry : named_) {
    // Names compare literally: "id" and ":id" become two entries, and Statement::bindFrom rejects
    // the second when both reach one parameter.
    if (entry.first == name) {
      entry.second = std::move(value);
      return *this;
    }
  }
  named_.emplace_back(std::move(name), std::move(value));
  return *this;
}

}  // namespace fw
