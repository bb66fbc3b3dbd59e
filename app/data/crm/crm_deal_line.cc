/*
 * Reads the product lines of a deal and writes them back. Reading nests from the line to its stock
 * check to the shortages; writing leaves the stock check out, since it is the server's finding.
 */
#include "data/crm/crm_deal_line.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

CrmLineShortage CrmLineShortage::fromJson(const fw::Json& object) {
  // Filled by position: needed and available are both doubles, so a swap would compile unnoticed.
  return {fw::json::text(object, "label"), fw::json::number(object, "needed"), fw::json::number(object, "available"),
          fw::json::text(object, "unit")};
}

CrmLineStock CrmLineStock::fromJson(const fw::Json& object) {
  return {fw::json::text(object, "status", "unknown"),
          fw::json::listOfRecords(object, "shortages", &CrmLineShortage::fromJson)};
}

CrmDealLine CrmDealLine::fromJson(const fw::Json& object) {
  CrmDealLine line;
  line.label = fw::json::text(object, "label");
  line.volumeM3 = fw::json::number(object, "volumeM3");
  line.unit = fw::json::text(object, "unit", "m3");
  line.unitPrice = fw::json::number(object, "unitPrice");
  line.mixId = fw::json::optionalNonEmptyText(object, "mixId");
  // Without a "stock" object the member stays unset, which keeps "not checked" apart from a check
  // whose status is "unknown".
  if (const fw::Json* stock = fw::json::objectMember(object, "stock")) line.stock = CrmLineStock::fromJson(*stock);
  return line;
}

fw::Json CrmDealLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["label"] = label;
  json["volumeM3"] = volumeM3;
  json["unit"] = unit;
  json["unitPrice"] = unitPrice;
  // Guards lines filled in elsewhere, as fromJson leaves an empty mixId unset.
  if (mixId && !mixId->empty()) json["mixId"] = *mixId;
  return json;
}

}  // namespace app
