/*
 * Gives the lab's records short names for the shared JSON readers: the instant goes to utcInstant
 * and the other readings to fw::json, with no conversion or error handling added here.
 */
#include "data/lab/lab_readers.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/lab/utc_instant.h"

namespace app::lab {

fw::Json object(const fw::Json& value, std::string_view key) { return fw::json::objectOrEmpty(value, key); }

std::vector<fw::Json> objects(const fw::Json& value, std::string_view key) {
  return fw::json::listOfObjects(value, key);
}

std::string text(const fw::Json& value, std::string_view key, std::string fallback) {
  return fw::json::text(value, key, std::move(fallback));
}

// An empty string counts as absent here, whereas text() hands it on as it is; use this one where a
// blank must not look like a value.
std::optional<std::string> optionalText(const fw::Json& value, std::string_view key) {
  return fw::json::optionalNonEmptyString(value, key);
}

// The fraction is dropped, not rounded: -2.7 gives -2.
std::optional<std::int64_t> integer(const fw::Json& value, std::string_view key) {
  return fw::json::optionalTruncatedInteger(value, key);
}

std::optional<double> real(const fw::Json& value, std::string_view key) { return fw::json::optionalReal(value, key); }

std::optional<Glib::DateTime> time(const fw::Json& value, std::string_view key) { return utcInstant(value, key); }

bool truth(const fw::Json& value, std::string_view key) { return fw::json::flag(value, key); }

}  // namespace app::lab
