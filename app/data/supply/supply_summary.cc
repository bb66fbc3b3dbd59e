/*
 * Reads the server's counters into an ordered list of pairs and finds them by key with a linear
 * search.
 */
#include "data/supply/supply_summary.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app::supply {

std::optional<std::int64_t> SupplySummary::operator[](std::string_view key) const {
  for (const auto& [name, count] : counts)
    if (name == key) return count;
  return std::nullopt;
}

SupplySummary SupplySummary::fromJson(const fw::Json& answer) {
  const fw::Json body = fw::json::objectOrEmpty(answer);
  fw::Json counters = fw::json::objectOrEmpty(body, "summary");
  // Accepts counters placed directly in the body, without a "summary" around them.
  if (counters.empty()) counters = body;
  SupplySummary summary;
  for (const auto& [key, value] : counters.items()) {
    // Keeps booleans, nulls and nested values from being taken for counts.
    if (!value.is_number() && !value.is_string()) continue;
    if (const auto count = fw::json::truncatedIntegerOf(&value)) summary.counts.emplace_back(key, *count);
  }
  return summary;
}

}  // namespace app::supply
