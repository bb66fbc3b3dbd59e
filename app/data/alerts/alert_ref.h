#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A vehicle, driver or rule named inside a fleet alert.
struct AlertRef {
  std::string id;
  std::string name;
  std::optional<std::string> plate;  // a non-empty text when present

  // None for a value that is not an object, and for one whose "id" and "name" are both
  // empty or missing.
  static std::optional<AlertRef> fromJson(const fw::Json& value);

  // The truck label of name and plate; without either, the id when it is shorter than 18
  // characters, else its first 8 characters.
  std::string label() const;

  bool operator==(const AlertRef&) const = default;
};

}  // namespace app
