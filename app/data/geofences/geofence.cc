#include "data/geofences/geofence.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace app {

namespace {

constexpr double kMaxWatchedRadius = 100000;

std::optional<fw::map::LatLng> pointOf(const fw::Json& value) {
  if (!value.is_array() || value.size() < 2) return std::nullopt;
  const auto longitude = fw::json::realOf(&value[0]);
  const auto latitude = fw::json::realOf(&value[1]);
  if (!longitude || !latitude || !std::isfinite(*longitude) || !std::isfinite(*latitude)) return std::nullopt;
  if (std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
  return fw::map::LatLng{*latitude, *longitude};
}

// The shape object of a row: an object as it is, the text of one decoded; anything else,
// and text that is no JSON object, empty, so that one bad row never fails a list.
fw::Json shapeOf(const fw::Json& row) {
  const fw::Json* geojson = fw::json::member(row, "geojson");
  if (!geojson) return fw::Json::object();
  if (geojson->is_object()) return *geojson;
  if (!geojson->is_string()) return fw::Json::object();
  const std::string text = geojson->get<std::string>();
  if (fw::trimmedText(text).empty()) return fw::Json::object();
  fw::Json decoded = fw::Json::parse(text, nullptr, false);
  if (decoded.is_discarded() || !decoded.is_object()) return fw::Json::object();
  return decoded;
}

fw::Json pair(const fw::map::LatLng& point) { return fw::Json::array({point.longitude, point.latitude}); }

}  // namespace

bool Geofence::isWatched() const {
  if (shape == GeofenceShape::polygon) return ring.size() >= 3;
  return center && radiusM && *radiusM > 0 && *radiusM <= kMaxWatchedRadius;
}

Geofence Geofence::fromRow(const fw::Json& row) {
  Geofence zone;
  if (!row.is_object()) return zone;
  const fw::Json shape = shapeOf(row);
  const fw::Json* type = fw::json::member(shape, "type");
  zone.shape =
      type && fw::lowerCasedText(fw::textOf(*type)) == "polygon" ? GeofenceShape::polygon : GeofenceShape::circle;
  if (const fw::Json* center = fw::json::member(shape, "center")) zone.center = pointOf(*center);
  zone.radiusM = fw::json::realOf(fw::json::member(shape, "radiusM"));
  if (!zone.radiusM) zone.radiusM = fw::json::realOf(fw::json::member(shape, "radius"));
  if (const fw::Json* coordinates = fw::json::member(shape, "coordinates"); coordinates && coordinates->is_array()) {
    const fw::Json& points =
        coordinates->size() == 1 && (*coordinates)[0].is_array() ? (*coordinates)[0] : *coordinates;
    for (const fw::Json& value : points)
      if (auto point = pointOf(value)) zone.ring.push_back(*point);
  }
  zone.id = fw::json::text(row, "id");
  zone.name = fw::json::text(row, "name");
  const fw::Json* version = fw::json::member(row, "version");
  zone.version = version && version->is_number_integer() ? version->get<std::int64_t>() : 0;
  return zone;
}

std::vector<Geofence> Geofence::listOf(const std::vector<fw::Json>& rows) {
  std::vector<std::pair<std::string, Geofence>> keyed;
  for (const fw::Json& row : rows) {
    if (!row.is_object() || fw::json::text(row, "id").empty()) continue;
    Geofence zone = fromRow(row);
    keyed.emplace_back(fw::lowerCasedText(zone.name), std::move(zone));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Geofence> zones;
  zones.reserve(keyed.size());
  for (auto& [key, zone] : keyed) zones.push_back(std::move(zone));
  return zones;
}

Geofence Geofence::circle(std::string id, std::string name, fw::map::LatLng center, double radiusM) {
  Geofence zone;
  zone.id = std::move(id);
  zone.name = std::move(name);
  zone.shape = GeofenceShape::circle;
  zone.center = center;
  zone.radiusM = radiusM;
  return zone;
}

fw::Json Geofence::toGeojson() const {
  fw::Json shapeObject = fw::Json::object();
  if (shape == GeofenceShape::polygon) {
    shapeObject["type"] = "polygon";
    fw::Json points = fw::Json::array();
    for (const auto& point : ring) points.push_back(pair(point));
    shapeObject["coordinates"] = fw::Json::array({points});
    return shapeObject;
  }
  shapeObject["type"] = "circle";
  shapeObject["center"] = pair(center.value_or(fw::map::LatLng{0, 0}));
  shapeObject["radiusM"] = radiusM ? fw::json::roundHalfAway(*radiusM).value_or(0) : 0;
  return shapeObject;
}

}  // namespace app
