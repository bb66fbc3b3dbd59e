/*
 * Turns the answer of a place search into typed matches, judging each row by itself so that a
 * malformed one does not cost the others.
 */
#include "data/places/place_match.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

std::vector<PlaceMatch> PlaceMatch::listFrom(const fw::Json& body) {
  std::vector<PlaceMatch> matches;
  if (!body.is_object()) return matches;
  for (const auto& row : fw::json::objectsOf(fw::json::member(body, "results"))) {
    const fw::Json* label = fw::json::member(row, "label");
    const fw::Json* latitude = fw::json::member(row, "latitude");
    const fw::Json* longitude = fw::json::member(row, "longitude");
    // The types are tested before get, which throws on a mismatch; a coordinate sent as text drops
    // its row.
    if (!label || !label->is_string() || !latitude || !latitude->is_number() || !longitude || !longitude->is_number())
      continue;
    matches.push_back(PlaceMatch{label->get<std::string>(), latitude->get<double>(), longitude->get<double>()});
  }
  return matches;
}

}  // namespace app
