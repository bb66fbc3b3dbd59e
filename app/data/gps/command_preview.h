#pragma once

#include <string>

#include "json/json.h"

namespace app {

// A command rendered by the server without sending it: its template and the SMS it
// would be.
struct CommandPreview {
  std::string type;
  std::string commandTemplate;  // "template" on the wire
  std::string to;
  std::string body;

  // "type", "template", and "to" and "body" of the "sms" object.
  static CommandPreview fromJson(const fw::Json& object);
  fw::Json toJson() const;

  bool operator==(const CommandPreview&) const = default;
};

}  // namespace app
