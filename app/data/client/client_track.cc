#include "data/client/client_track.h"

#include <nlohmann/json.hpp>

#include "data/client/client_reading.h"

namespace app {

ClientTrack ClientTrack::fromJson(const fw::Json& value) {
  ClientTrack track;
  track.trip = ClientTrip::fromJson(client_read::requiredObject(value, "trip"));
  if (const fw::Json* site = client_read::object(value, "site")) track.site = ClientSite::fromJson(*site);
  if (const fw::Json* truck = client_read::object(value, "truck")) {
    const auto latitude = client_read::number(*truck, "latitude");
    const auto longitude = client_read::number(*truck, "longitude");
    if (latitude && longitude) track.truckPosition = fw::map::LatLng{*latitude, *longitude};
  }
  return track;
}

ClientEta ClientTrack::estimate() const {
  ClientEta eta = trip.eta;
  if (eta.isLive() && !truckPosition) eta.basis = "none";
  return eta;
}

}  // namespace app
