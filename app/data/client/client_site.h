#pragma once

#include <map/lat_lng.h>

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A construction site of the customer. Without both coordinates it is not pinned.
struct ClientSite {
  std::string id;
  std::string name = "—";
  std::optional<std::string> address;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::string> contactName;
  std::optional<std::string> contactPhone;

  static ClientSite fromJson(const fw::Json& value);
  std::optional<fw::map::LatLng> point() const;

  bool operator==(const ClientSite&) const = default;
};

}  // namespace app
