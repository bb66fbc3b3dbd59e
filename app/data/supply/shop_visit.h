#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app::supply {

// One visit to a shop for a purchase request, with the price offered there. Unlike the
// other supply records its numbers are read strictly: a value of another kind under
// "offeredPrice", "latitude" or "longitude" is a malformed answer.
struct ShopVisit {
  std::string id;
  std::string shopName;     // "" when missing or null
  double offeredPrice = 0;  // dinars; 0 when missing or null
  std::optional<double> latitude;
  std::optional<double> longitude;

  // Throws fw::FormatError for a number of the wrong kind.
  static ShopVisit fromJson(const fw::Json& row);
  // The visits of an answer: an object's "visits" (a list; none when missing or null; any
  // other value throws fw::FormatError); no visits for an answer that is no object.
  static std::vector<ShopVisit> parseList(const fw::Json& body);

  bool operator==(const ShopVisit&) const = default;
};

}  // namespace app::supply
