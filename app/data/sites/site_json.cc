/*
 * Reads one number out of the nested "_count" object by chaining two shared JSON readers.
 */
#include "data/sites/site_json.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app::site_json {

std::int64_t countOf(const fw::Json& object, std::string_view key) {
  return fw::json::truncatedNumber(fw::json::memberOrNull(object, "_count"), key);
}

}  // namespace app::site_json
