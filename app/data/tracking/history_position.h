#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One position of a vehicle's history. The tracking feature owns the rest of its
// behaviour; the shared history provider reads it with these rules.
struct HistoryPosition {
  double latitude = 0;
  double longitude = 0;
  double speedKmh = 0;
  std::string fixTime;
  std::optional<std::string> address;

  // Never fails on content.
  static HistoryPosition fromJson(const fw::Json& object);

  bool operator==(const HistoryPosition&) const = default;
};

// A decimal from a JSON number, or from the text form of any other value (without the
// process locale), an absent or null one counting as the text "null"; 0 when that does
// not parse.
double decimalOfAnyValue(const fw::Json* value);

// A bare list, or the list under "positions", else "data", else "items".
std::vector<HistoryPosition> parseHistory(const fw::Json& reply);

}  // namespace app
