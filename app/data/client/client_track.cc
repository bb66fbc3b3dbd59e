/*
 * Builds a followed trip from an answer, where only the trip is required, and withholds a live
 * estimate while the truck's position is unknown.
 */
#include "data/client/client_track.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

ClientTrack ClientTrack::fromJson(const fw::Json& value) {
  ClientTrack track;
  track.trip = ClientTrip::fromJson(fw::json::requiredObject(value, "trip", "trip missing from the answer"));
  if (const fw::Json* site = fw::json::objectMember(value, "site")) track.site = ClientSite::fromJson(*site);
  if (const fw::Json* truck = fw::json::objectMember(value, "truck")) {
    const auto latitude = fw::json::optionalNumber(*truck, "latitude");
    const auto longitude = fw::json::optionalNumber(*truck, "longitude");
    // One coordinate alone leaves truckPosition empty.
    if (latitude && longitude) track.truckPosition = fw::map::LatLng{*latitude, *longitude};
  }
  return track;
}

ClientEta ClientTrack::estimate() const {
  // Works on a copy, so trip.eta keeps the basis it was read with.
  ClientEta eta = trip.eta;
  if (eta.isLive() && !truckPosition) eta.basis = "none";
  return eta;
}

}  // namespace app
