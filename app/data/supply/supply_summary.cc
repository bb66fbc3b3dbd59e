#include "data/supply/supply_summary.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

std::optional<std::int64_t> SupplySummary::operator[](std::string_view key) const {
  for (const auto& [name, count] : counts)
    if (name == key) return count;
  return std::nullopt;
}

SupplySummary SupplySummary::fromJson(const fw::Json& answer) {
  const fw::Json body = read::map(answer);
  fw::Json counters = read::map(read::at(body, "summary"));
  if (counters.empty()) counters = body;
  SupplySummary summary;
  for (const auto& [key, value] : counters.items()) {
    if (!value.is_number() && !value.is_string()) continue;
    if (const auto count = read::in(value)) summary.counts.emplace_back(key, *count);
  }
  return summary;
}

}  // namespace app::supply
