/*
 * Turns a point into the nearest known address and a text into matching places, both from one
 * fixed table of named places. Each request scans the whole table and nothing is changed, so
 * answers depend only on the query. A lookup that finds nothing still answers 200, with a null
 * address or an empty list.
 */
#include "demo_geocode.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demo_plant.h"

namespace demo {

namespace {

struct NamedPlace {
  const char* label;
  double latitude;
  double longitude;
};

// Where the demonstration's trucks, plants and sites are.
const std::vector<NamedPlace>& namedPlaces() {
  // Built at the first call and kept, so the pointer reverse() takes into it stays valid.
  static const std::vector<NamedPlace> places = {
      {"Rue Hassiba Ben Bouali, Alger Centre", 36.7650, 3.0580},
      {"Boulevard de l'ALN, Hussein Dey", 36.7420, 3.0960},
      {"Route nationale 5, Oued Smar", 36.7090, 3.1660},
      {"Zone industrielle, Oued Smar", 36.7030, 3.1500},
      {"Cité 5 Juillet, Bab Ezzouar", 36.7200, 3.1830},
      {"Route de l'aéroport, Dar El Beïda", 36.6950, 3.2150},
      {"Zone industrielle, Rouiba", 36.7380, 3.2810},
      {"Boulevard Krim Belkacem, Reghaïa", 36.7350, 3.3400},
      {"Route de Ouled Fayet, Chéraga", 36.7670, 2.9590},
  };
  return places;
}

// A missing coordinate becomes NaN, which fails every comparison below and leaves nearest null.
LoopbackReply reverse(const RecordedRequest& request) {
  const double latitude = std::atof(request.queryValue("lat").value_or("nan").c_str());
  const double longitude = std::atof(request.queryValue("lng").value_or("nan").c_str());
  const NamedPlace* nearest = nullptr;
  double best = std::numeric_limits<double>::max();
  for (const NamedPlace& place : namedPlaces()) {
    // Squared degrees, without a root, are enough for ranking. The limit of 0.08 is in the same
    // unit: about 0.28 degrees, some 31 km north to south but nearer 25 km east to west here.
    const double d = (place.latitude - latitude) * (place.latitude - latitude) +
                     (place.longitude - longitude) * (place.longitude - longitude);
    if (d < best) best = d, nearest = &place;
  }
  // Farther than about 30 km from every named place (or no point at all): no address.
  if (!nearest || !(best < 0.08)) return LoopbackReply::json(200, R"({"address":null})");
  return LoopbackReply::json(200, Json{{"address", nearest->label}}.dump());
}

LoopbackReply search(const RecordedRequest& request) {
  const std::string wanted = lowered(request.queryValue("q").value_or(""));
  Json results = Json::array();
  // An empty text would be found in every label and return the whole table. "oued smar" matches
  // two places.
  if (!wanted.empty())
    for (const NamedPlace& place : namedPlaces())
      if (lowered(place.label).find(wanted) != std::string::npos)
        results.push_back({{"label", place.label}, {"latitude", place.latitude}, {"longitude", place.longitude}});
  return LoopbackReply::json(200, Json{{"results", results}}.dump());
}

}  // namespace

void addGeocode(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/geocode/reverse", reverse);
  server.on("GET", api + "/geocode/search", search);
}

}  // namespace demo
