#include "data/supply/shop_visit.h"

#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app::supply {

namespace {

std::optional<double> strictNumber(const fw::Json& row, const char* key) {
  const fw::Json& value = fw::json::memberOrNull(row, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_number()) throw fw::FormatError(std::string(key) + " is not a number");
  return value.get<double>();
}

}  // namespace

ShopVisit ShopVisit::fromJson(const fw::Json& row) {
  ShopVisit visit;
  visit.id = fw::json::text(row, "id");
  visit.shopName = fw::json::text(row, "shopName");
  visit.offeredPrice = strictNumber(row, "offeredPrice").value_or(0);
  visit.latitude = strictNumber(row, "latitude");
  visit.longitude = strictNumber(row, "longitude");
  return visit;
}

std::vector<ShopVisit> ShopVisit::parseList(const fw::Json& body) {
  std::vector<ShopVisit> visits;
  if (!body.is_object()) return visits;
  const fw::Json& list = fw::json::memberOrNull(body, "visits");
  if (list.is_null()) return visits;
  if (!list.is_array()) throw fw::FormatError("visits is not a list");
  for (const fw::Json& row : fw::json::objectsOf(&list)) visits.push_back(fromJson(row));
  return visits;
}

}  // namespace app::supply
