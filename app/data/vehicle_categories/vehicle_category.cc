/*
 * Reads vehicle categories from JSON, chooses the name to show for a language, and builds the
 * request body for a new category. Reading trims the French and English names but not the Arabic
 * one, so label trims again before it judges a name blank.
 */
#include "data/vehicle_categories/vehicle_category.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

VehicleCategory VehicleCategory::fromJson(const fw::Json& object) {
  VehicleCategory category;
  category.id = fw::json::text(object, "id");
  category.code = fw::json::text(object, "code");
  category.nameAr = fw::json::text(object, "nameAr");
  category.nameFr = fw::json::optionalTrimmedString(object, "nameFr");
  category.nameEn = fw::json::optionalTrimmedString(object, "nameEn");
  category.status = fw::json::text(object, "status", "active");
  return category;
}

bool VehicleCategory::isActive() const { return status != "disabled"; }

std::string VehicleCategory::label(std::string_view languageCode) const {
  // Wrapped as an optional so that the loop below can treat the three names alike.
  const std::optional<std::string> arabic(nameAr);
  const std::optional<std::string>& preferred =
      languageCode == "ar" ? arabic : (languageCode == "fr" ? nameFr : nameEn);
  // The preferred name comes up twice, which changes nothing. For "fr" with no French name and
  // "Truck" in English, the result is "Truck".
  for (const std::optional<std::string>* name : {&preferred, &nameEn, &nameFr, &arabic}) {
    if (!*name) continue;
    std::string trimmed = fw::trimmedText(**name);
    if (!trimmed.empty()) return trimmed;
  }
  return code;
}

fw::Json VehicleCategoryDraft::toCreate(const std::string& orgId) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  // The code and the Arabic name are sent even when trimming leaves them empty, unlike the two
  // optional names below.
  body["code"] = fw::trimmedText(code);
  body["nameAr"] = fw::trimmedText(nameAr);
  for (const auto& [key, name] : {std::pair{"nameFr", &nameFr}, std::pair{"nameEn", &nameEn}}) {
    if (!*name) continue;
    std::string trimmed = fw::trimmedText(**name);
    if (!trimmed.empty()) body[key] = std::move(trimmed);
  }
  return body;
}

}  // namespace app
