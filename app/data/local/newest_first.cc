#include "data/local/newest_first.h"

#include <glib.h>
#include <json/json_members.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace app {

namespace {

std::u16string unitsOf(const std::string& text) {
  glong length = 0;
  gunichar2* units = g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &length, nullptr);
  if (!units) return std::u16string(text.begin(), text.end());
  std::u16string out(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
  g_free(units);
  return out;
}

}  // namespace

std::vector<fw::Json> newestFirst(std::vector<fw::Json> rows, std::string_view key) {
  std::vector<std::pair<std::u16string, fw::Json>> keyed;
  keyed.reserve(rows.size());
  for (fw::Json& row : rows) keyed.emplace_back(unitsOf(fw::json::text(row, key)), std::move(row));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fw::Json> sorted;
  sorted.reserve(keyed.size());
  for (auto& [unused, row] : keyed) sorted.push_back(std::move(row));
  return sorted;
}

}  // namespace app
