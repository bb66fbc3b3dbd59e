#include "data/sites/site_json.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"
#include "json/json_text.h"

namespace app::site_json {

std::optional<std::string> nonEmptyText(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return std::nullopt;
  std::string text = fw::textOf(*value);
  if (text.empty()) return std::nullopt;
  return text;
}

std::int64_t countOf(const fw::Json& object, std::string_view key) {
  const fw::Json* counts = fw::json::member(object, "_count");
  if (!counts || !counts->is_object()) return 0;
  return fw::json::optionalTruncatedNumber(*counts, key).value_or(0);
}

}  // namespace app::site_json
