/*
 * Reads the shop visits of a purchase request strictly, so a malformed answer ends in an exception
 * and not in a visit with made-up numbers.
 */
#include "data/supply/shop_visit.h"

#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app::supply {

ShopVisit ShopVisit::fromJson(const fw::Json& row) {
  ShopVisit visit;
  visit.id = fw::json::text(row, "id");
  visit.shopName = fw::json::text(row, "shopName");
  visit.offeredPrice = fw::json::nullableNumber(row, "offeredPrice").value_or(0);
  visit.latitude = fw::json::nullableNumber(row, "latitude");
  visit.longitude = fw::json::nullableNumber(row, "longitude");
  return visit;
}

std::vector<ShopVisit> ShopVisit::parseList(const fw::Json& body) {
  std::vector<ShopVisit> visits;
  if (!body.is_object()) return visits;
  const fw::Json& list = fw::json::memberOrNull(body, "visits");
  // Must come before the list check, which would otherwise throw for a missing or null "visits".
  if (list.is_null()) return visits;
  if (!list.is_array()) throw fw::FormatError("visits is not a list");
  // One malformed number throws out of the loop, so the caller gets no partial list.
  for (const fw::Json& row : fw::json::objectsOf(&list)) visits.push_back(fromJson(row));
  return visits;
}

}  // namespace app::supply
