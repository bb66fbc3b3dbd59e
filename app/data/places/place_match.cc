#include "data/places/place_match.h"

#include <nlohmann/json.hpp>

#include "data/wire/list_reply.h"
#include "data/wire/wire_values.h"

namespace app {

std::vector<PlaceMatch> PlaceMatch::listFrom(const fw::Json& body) {
  std::vector<PlaceMatch> matches;
  if (!body.is_object()) return matches;
  for (const auto& row : wire::objectsOf(wire::member(body, "results"))) {
    const fw::Json* label = wire::member(row, "label");
    const fw::Json* latitude = wire::member(row, "latitude");
    const fw::Json* longitude = wire::member(row, "longitude");
    if (!label || !label->is_string() || !latitude || !latitude->is_number() || !longitude || !longitude->is_number())
      continue;
    matches.push_back(PlaceMatch{label->get<std::string>(), latitude->get<double>(), longitude->get<double>()});
  }
  return matches;
}

}  // namespace app
