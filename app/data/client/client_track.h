#pragma once

#include <map/lat_lng.h>

#include <optional>

#include "data/client/client_order.h"
#include "data/client/client_site.h"
#include "json/json.h"

namespace app {

// A trip followed on the map: the trip with its estimate, its site and where its truck is.
struct ClientTrack {
  ClientTrip trip;
  std::optional<ClientSite> site;
  // From "truck" when both of its coordinates are numbers.
  std::optional<fw::map::LatLng> truckPosition;

  // The trip's estimate as far as this track backs it: an estimate said to come from the
  // truck's position is no live one while that position is not known, so that the screen
  // never says "live" beside "position not available".
  ClientEta estimate() const;

  // Fails with fw::FormatError without a "trip" object.
  static ClientTrack fromJson(const fw::Json& value);

  bool operator==(const ClientTrack&) const = default;
};

}  // namespace app
