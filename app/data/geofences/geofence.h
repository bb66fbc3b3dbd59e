#pragma once

#include <map/lat_lng.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

enum class GeofenceShape { circle, polygon };

// A zone that the server watches: a truck entering or leaving it raises an alert. Its
// shape travels as "geojson": {"type": "circle", "center": [lng, lat], "radiusM"} or
// {"type": "polygon", "coordinates": [[[lng, lat], ...]]}, points longitude first.
struct Geofence {
  std::string id;
  std::string name;
  GeofenceShape shape = GeofenceShape::circle;
  std::optional<fw::map::LatLng> center;
  std::optional<double> radiusM;
  std::vector<fw::map::LatLng> ring;  // not closed: the first point is not repeated
  std::int64_t version = 0;

  // Only a watched zone can ever ring: a circle with a centre and a radius above 0 and
  // at most 100,000 m, a polygon of at least 3 points.
  bool isWatched() const;

  // A zone row of the server or of the offline store. Never fails: "geojson" as an object
  // or as the text of one, anything else (invalid text included) an empty shape; points
  // out of range dropped, never swapped; "radiusM", else "radius"; the version only from
  // an integer.
  static Geofence fromRow(const fw::Json& row);
  // The rows with a non-empty id, sorted by their lower-case name.
  static std::vector<Geofence> listOf(const std::vector<fw::Json>& rows);
  static Geofence circle(std::string id, std::string name, fw::map::LatLng center, double radiusM);

  // The shape object; a circle's radius rounded to whole metres, a ring written unclosed.
  fw::Json toGeojson() const;

  bool operator==(const Geofence&) const = default;
};

}  // namespace app
