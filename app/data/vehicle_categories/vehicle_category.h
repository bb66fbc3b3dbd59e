#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace app {

// One of an organisation's vehicle categories: a fixed code and a name in Arabic, and
// optionally in French and in English. Never fails on content: a text member is a
// value's text form or empty; a French or English name is kept, trimmed, only when it is
// a string that is not blank.
struct VehicleCategory {
  std::string id;
  std::string code;
  std::string nameAr;
  std::optional<std::string> nameFr;
  std::optional<std::string> nameEn;
  std::string status = "active";

  static VehicleCategory fromJson(const fw::Json& object);

  // Only "disabled" is not active.
  bool isActive() const;
  // The name in `languageCode` ("ar", "fr", English for any other), else the first of the
  // English, French and Arabic names that is not blank, trimmed; else the code.
  std::string label(std::string_view languageCode) const;

  bool operator==(const VehicleCategory&) const = default;
};

// A category as it is created.
struct VehicleCategoryDraft {
  std::string code;
  std::string nameAr;
  std::optional<std::string> nameFr;
  std::optional<std::string> nameEn;

  // "orgId", "code" and "nameAr" trimmed, then "nameFr" and "nameEn" trimmed when not blank.
  fw::Json toCreate(const std::string& orgId) const;
};

}  // namespace app
