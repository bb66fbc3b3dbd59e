#pragma once

#include <string>

#include "json/json.h"

namespace app {

// One further page image of a paper (the back of a card, an extra page).
struct DocumentPage {
  std::string id;
  std::string side = "extra";  // "front", "back" or "extra"
  int position = 1;            // from 1

  // Lenient: "side" "extra" and "position" 1 when missing or mistyped; a fraction of the
  // position is dropped.
  static DocumentPage fromJson(const fw::Json& json);

  bool operator==(const DocumentPage&) const = default;
};

}  // namespace app
