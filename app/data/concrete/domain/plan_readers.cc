#include "data/concrete/domain/plan_readers.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<std::string> nonEmptyString(const fw::Json& object, std::string_view key) {
  std::optional<std::string> value = fw::json::optionalString(object, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace app
