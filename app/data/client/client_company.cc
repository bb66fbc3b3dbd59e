/*
 * Builds the company map by asking the JSON for each known key, so other keys are dropped and a
 * key without usable text has no entry.
 */
#include "data/client/client_company.h"

#include <json/json_members.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

ClientCompany ClientCompany::fromJson(const fw::Json& value) {
  ClientCompany company;
  for (std::string_view key : kKeys)
    if (auto text = fw::json::optionalNonEmptyString(value, key))
      company.values_.emplace(std::string(key), std::move(*text));
  return company;
}

bool ClientCompany::isKey(std::string_view key) { return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end(); }

std::optional<std::string> ClientCompany::operator[](std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

// Presence is enough because stored texts are not empty. Register, tax number and contactPhone
// pass; both phones without a tax number do not.
bool ClientCompany::isComplete() const {
  const auto has = [this](std::string_view key) { return values_.find(key) != values_.end(); };
  return has("commercialRegistration") && has("taxId") && (has("phone") || has("contactPhone"));
}

}  // namespace app
