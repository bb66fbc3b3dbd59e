#include "data/client/client_site.h"

#include <nlohmann/json.hpp>

#include "data/client/client_reading.h"

namespace app {

ClientSite ClientSite::fromJson(const fw::Json& value) {
  ClientSite site;
  site.id = client_read::identifier(value, "id");
  site.name = client_read::text(value, "name", "—");
  site.address = client_read::text(value, "address");
  site.latitude = client_read::number(value, "latitude");
  site.longitude = client_read::number(value, "longitude");
  site.contactName = client_read::text(value, "contactName");
  site.contactPhone = client_read::text(value, "contactPhone");
  return site;
}

std::optional<fw::map::LatLng> ClientSite::point() const {
  if (!latitude || !longitude) return std::nullopt;
  return fw::map::LatLng{*latitude, *longitude};
}

}  // namespace app
