#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace app::supply {

// The counters of the supply module, by key, in the order the server gave them.
struct SupplySummary {
  std::vector<std::pair<std::string, std::int64_t>> counts;

  // The count of `key`, or none when the summary has no such counter.
  std::optional<std::int64_t> operator[](std::string_view key) const;

  // The entries of the body's "summary" object, or of the body itself when that object is
  // missing or empty; an entry that is a number or the text of a whole number counts, the
  // others are left out.
  static SupplySummary fromJson(const fw::Json& body);

  bool operator==(const SupplySummary&) const = default;
};

}  // namespace app::supply
