#include "data/fleet/sorted_by_name.h"

#include <glib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "json/json_members.h"

namespace app {

namespace {

std::u16string sortKey(const fw::Json& row) { return caseInsensitiveKey(fw::json::text(row, "name")); }

}  // namespace

std::u16string caseInsensitiveKey(std::string_view name) {
  std::u16string key;
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    key.assign(1, u'\xFFFF');
    for (unsigned char byte : name) key.push_back(static_cast<char16_t>(byte));
    return key;
  }
  gchar* lower = g_utf8_strdown(name.data(), static_cast<gssize>(name.size()));
  glong length = 0;
  gunichar2* units = g_utf8_to_utf16(lower, -1, nullptr, &length, nullptr);
  if (units) key.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
  g_free(units);
  g_free(lower);
  return key;
}

std::vector<fw::Json> sortedByName(std::vector<fw::Json> rows) {
  std::vector<std::pair<std::u16string, fw::Json>> keyed;
  keyed.reserve(rows.size());
  for (auto& row : rows) {
    std::u16string key = sortKey(row);
    keyed.emplace_back(std::move(key), std::move(row));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<fw::Json> sorted;
  sorted.reserve(keyed.size());
  for (auto& [key, row] : keyed) sorted.push_back(std::move(row));
  return sorted;
}

}  // namespace app
