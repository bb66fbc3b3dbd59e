#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One changed field of a journal entry.
struct CrmFieldChange {
  std::string field;
  std::optional<std::string> before;
  std::optional<std::string> after;

  static CrmFieldChange fromJson(const fw::Json& object);
};

// One entry of a client's change journal.
struct CrmChange {
  std::string id;
  std::string action;  // the server's dotted action name
  std::string at;
  std::optional<std::string> byName;
  std::vector<CrmFieldChange> fields;

  static CrmChange fromJson(const fw::Json& object);
};

}  // namespace app
