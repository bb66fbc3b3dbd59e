/*
 * Reads an optional nested object and returns it as a copy.
 */
#include "data/production/object_or_none.h"

#include <json/format_error.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include <string>

namespace app {

fw::Json objectOrNone(const fw::Json& object, std::string_view key, std::string_view where) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return fw::Json::object();
  // Nothing separates the parts: "trip " and "mix" give "trip mix is not an object".
  if (!value->is_object()) throw fw::FormatError(std::string(where) + std::string(key) + " is not an object");
  return *value;
}

}  // namespace app
