/*
 * Sorts JSON rows by a case-insensitive key of their name, computed once per row and carried along
 * with it through the sort.
 */
#include "data/fleet/sorted_by_name.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "json/json_members.h"

namespace app {

namespace {

std::u16string sortKey(const fw::Json& row) { return caseInsensitiveKey(fw::json::text(row, "name")); }

}  // namespace

std::vector<fw::Json> sortedByName(std::vector<fw::Json> rows) {
  std::vector<std::pair<std::u16string, fw::Json>> keyed;
  keyed.reserve(rows.size());
  for (auto& row : rows) {
    // Taken before the row is moved into the pair, while its name can still be read.
    std::u16string key = sortKey(row);
    keyed.emplace_back(std::move(key), std::move(row));
  }
  // Only keys are compared: "bob", "Al", "BOB" come out as "Al", "bob", "BOB".
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<fw::Json> sorted;
  sorted.reserve(keyed.size());
  for (auto& [key, row] : keyed) sorted.push_back(std::move(row));
  return sorted;
}

}  // namespace app
