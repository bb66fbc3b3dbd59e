#include "base/time/json_instant.h"

#include <json/json_members.h>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

std::optional<Glib::DateTime> parsedMember(const fw::Json& object, std::string_view key) {
  const std::optional<std::string> text = fw::json::optionalString(object, key);
  if (!text) return std::nullopt;
  return parseIsoDateTime(*text);
}

}  // namespace

std::optional<Glib::DateTime> utcInstant(const fw::Json& object, std::string_view key) {
  const std::optional<Glib::DateTime> parsed = parsedMember(object, key);
  if (!parsed) return std::nullopt;
  return parsed->to_utc();
}

std::optional<Glib::DateTime> localInstant(const fw::Json& object, std::string_view key) {
  const std::optional<Glib::DateTime> parsed = parsedMember(object, key);
  if (!parsed) return std::nullopt;
  return parsed->to_local();
}

}  // namespace app
