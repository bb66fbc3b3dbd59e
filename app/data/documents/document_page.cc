/*
 * Reads one page image from a server answer, falling back to defaults where members are missing or
 * mistyped.
 */
#include "data/documents/document_page.h"

#include <json/json_members.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace app {

DocumentPage DocumentPage::fromJson(const fw::Json& json) {
  const fw::Json& object = json.is_object() ? json : fw::Json::object();
  DocumentPage page;
  page.id = fw::json::stringOrNumber(object, "id");
  page.side = fw::json::optionalString(object, "side").value_or("extra");
  const fw::Json* position = fw::json::member(object, "position");
  if (position && position->is_number()) {
    const double value = std::trunc(position->get<double>());
    // Checked before the cast, since converting a double outside the range of int is undefined.
    // 2.9 becomes 2, while 3000000000 leaves the default 1.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      page.position = static_cast<int>(value);
  }
  return page;
}

}  // namespace app
