/*
 * Reads date-times out of JSON values and returns them in UTC or in the desktop's zone. A missing
 * value or one that does not parse gives none, so callers handle both alike.
 */
#include "base/time/json_instant.h"

#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

std::optional<Glib::DateTime> parsed(const fw::Json* value) {
  // Strings only: a number gives none here.
  if (!value || !value->is_string()) return std::nullopt;
  return parseIsoDateTime(value->get_ref<const std::string&>());
}

}  // namespace

std::optional<Glib::DateTime> utcInstant(const fw::Json& object, std::string_view key) {
  const std::optional<Glib::DateTime> instant = parsed(fw::json::member(object, key));
  if (!instant) return std::nullopt;
  return instant->to_utc();
}

std::optional<Glib::DateTime> localInstant(const fw::Json& object, std::string_view key) {
  return localInstantOf(fw::json::member(object, key));
}

std::optional<Glib::DateTime> utcInstantOfText(const fw::Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  // Looser than parsed: a value that is not a string is tried through the text textOf gives for
  // it.
  const std::optional<Glib::DateTime> instant = parseIsoDateTime(fw::textOf(*value));
  if (!instant) return std::nullopt;
  return instant->to_utc();
}

std::optional<Glib::DateTime> localInstantOf(const fw::Json* value) {
  const std::optional<Glib::DateTime> instant = parsed(value);
  if (!instant) return std::nullopt;
  // Only the zone changes; the instant stays the same.
  return instant->to_local();
}

}  // namespace app
