#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// What a new company site is created from.
struct CompanySiteDraft {
  std::string orgId;
  std::string name;
  std::string type;
  std::optional<std::string> address;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::int64_t> radiusM;

  // "orgId", "name" (trimmed), "type", then "address" (trimmed, when not empty),
  // "latitude", "longitude" and "radiusM" when set.
  fw::Json toJson() const;
  // The first wrong field: "name", "type", "coordinates", "latitude", "longitude".
  std::optional<std::string> validationError() const;
};

// What a new construction site is created from.
struct ConstructionSiteDraft {
  std::string orgId;
  std::string name;
  std::optional<std::string> customerId;
  std::optional<std::string> reference;
  std::optional<std::string> address;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::string> contactName;
  std::optional<std::string> contactPhone;

  // "orgId", "name" (trimmed), then "customerId", "reference", "address", "contactName",
  // "contactPhone" (trimmed, when not empty), then "latitude" and "longitude" when set.
  fw::Json toJson() const;
  // The company site's checks without the type.
  std::optional<std::string> validationError() const;
};

// The body of an update: the entries of `edited`, in its order, whose value differs from
// the same key of `saved`. Texts are compared and sent trimmed, a text that is blank
// counting as null; numbers compare by value.
fw::Json sitePatch(const fw::Json& saved, const fw::Json& edited);

}  // namespace app
