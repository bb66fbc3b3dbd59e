/*
 * Forwards to the framework's reader under a local name.
 */
#include "data/concrete/domain/plan_readers.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<std::string> nonEmptyString(const fw::Json& object, std::string_view key) {
  return fw::json::optionalNonEmptyString(object, key);
}

}  // namespace app
