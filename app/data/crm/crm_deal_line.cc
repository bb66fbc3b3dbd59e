#include "data/crm/crm_deal_line.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

CrmLineShortage CrmLineShortage::fromJson(const fw::Json& object) {
  return {text(object, "label"), number(object, "needed"), number(object, "available"), text(object, "unit")};
}

CrmLineStock CrmLineStock::fromJson(const fw::Json& object) {
  return {text(object, "status", "unknown"), listOf(object, "shortages", &CrmLineShortage::fromJson)};
}

CrmDealLine CrmDealLine::fromJson(const fw::Json& object) {
  CrmDealLine line;
  line.label = text(object, "label");
  line.volumeM3 = number(object, "volumeM3");
  line.unit = text(object, "unit", "m3");
  line.unitPrice = number(object, "unitPrice");
  line.mixId = optionalText(object, "mixId");
  if (const fw::Json* stock = fw::json::objectMember(object, "stock")) line.stock = CrmLineStock::fromJson(*stock);
  return line;
}

fw::Json CrmDealLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["label"] = label;
  json["volumeM3"] = volumeM3;
  json["unit"] = unit;
  json["unitPrice"] = unitPrice;
  if (mixId && !mixId->empty()) json["mixId"] = *mixId;
  return json;
}

}  // namespace app
