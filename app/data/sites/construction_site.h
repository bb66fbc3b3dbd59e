#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace app {

// A customer's pour site, to which concrete is delivered, as the server and the offline
// store's composed rows give it. Every key has a fallback: reading never fails.
struct ConstructionSite {
  std::string id;
  std::string organizationId;
  std::string name;
  std::optional<std::string> customerId;    // only non-empty text
  std::optional<std::string> customerName;  // "customerName", else "customer"."name"
  std::optional<double> requestedVolumeM3;  // "requestedVolumeM3", else "volumeM3"; numbers only
  std::optional<std::string> reference;
  std::optional<std::string> address;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::string> contactName;
  std::optional<std::string> contactPhone;
  std::string status = "active";
  std::optional<std::string> notes;
  bool hasGeofence = false;
  std::int64_t missionCount = 0;  // "_count"."missions"
  std::optional<std::int64_t> version;

  static ConstructionSite fromJson(const fw::Json& object);
  // The site of a stored row's JSON text: what fromJson reads from the text parsed (an
  // empty object for text that is not a JSON object), and in `ownCount` whether the row
  // has a "_count" of its own. The text goes through the JSON reader's SAX interface, which
  // keeps only the members read here: the row is never built whole.
  static ConstructionSite fromRowText(std::string_view text, bool* ownCount = nullptr);

  // Any status but exactly "active".
  bool isArchived() const { return status != "active"; }

  bool operator==(const ConstructionSite&) const = default;
};

// One page of construction sites, in the order received.
struct ConstructionSitePage {
  std::vector<ConstructionSite> sites;

  static const ConstructionSitePage empty;

  bool operator==(const ConstructionSitePage&) const = default;
};

}  // namespace app
