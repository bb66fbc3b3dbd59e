/*
 * Reduces a server row to the few values the store needs beside its JSON text. ServerRow::read
 * takes members that were already located and turns them into plain fields, with versionOf
 * bringing each form of version to a signed 64-bit number. Malformed versions become 0 and do not
 * throw.
 */
#include "data/local/server_row.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "json/json_text.h"

namespace app {

namespace {

// The whole text must be a number once outer blanks are gone: " 42\n" gives 42, "12.5" gives none.
std::optional<std::int64_t> parseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

ServerRow ServerRow::read(std::string_view text, const fw::Json* id, const fw::Json* version, const fw::Json* updatedAt,
                          const fw::Json* deletedAt) {
  ServerRow row;
  // Only a view: the caller's text must outlive the row.
  row.text = text;
  if (id) {
    row.id = fw::textOf(*id);
    row.idIsScalar = id->is_string() || id->is_number();
  }
  row.version = versionOf(version);
  if (updatedAt && !updatedAt->is_null()) row.updatedAt = fw::textOf(*updatedAt);
  row.deleted = deletedAt && !fw::textOf(*deletedAt).empty();
  return row;
}

std::int64_t ServerRow::versionOf(const fw::Json* value) {
  if (!value) return 0;
  // Must come first, because is_number_integer also holds for unsigned values.
  if (value->is_number_unsigned()) {
    const auto u = value->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double d = std::trunc(value->get<double>());
    // The bound is 2^63, one above the largest result, hence >= here but < for the negative end,
    // which fits.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (value->is_string()) return parseDecimal(value->get_ref<const std::string&>()).value_or(0);
  return 0;
}

}  // namespace app
