#pragma once

#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A place found by a text search.
struct PlaceMatch {
  std::string label;
  double latitude = 0;
  double longitude = 0;

  // The "results" of a search answer: each object with a text "label" and numeric
  // "latitude" and "longitude"; anything else is skipped. Any other body gives none.
  static std::vector<PlaceMatch> listFrom(const fw::Json& body);

  bool operator==(const PlaceMatch&) const = default;
};

}  // namespace app
