#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A store record refused before any statement runs: a required column missing from an
// insert, or NULL given for a column that cannot hold it. `field` is the record's field
// name in lower camel case (for example "rowId").
class InvalidDataException : public std::invalid_argument {
 public:
  InvalidDataException(std::string field, const std::string& reason);

  const std::string& field() const noexcept { return field_; }

 private:
  std::string field_;
};

}  // namespace app
