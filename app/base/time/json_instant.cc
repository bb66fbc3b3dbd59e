#include "data/lab/utc_instant.h"

#include <json/json_members.h>

#include "base/time/iso_date_time.h"

namespace app {

std::optional<Glib::DateTime> utcInstant(const fw::Json& object, std::string_view key) {
  const std::optional<std::string> text = fw::json::optionalString(object, key);
  if (!text) return std::nullopt;
  const std::optional<Glib::DateTime> parsed = parseIsoDateTime(*text);
  if (!parsed) return std::nullopt;
  return parsed->to_utc();
}

}  // namespace app
