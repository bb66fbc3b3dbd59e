#pragma once

#include <nlohmann/json_fwd.hpp>

namespace fw {

// The wire type: objects keep the member order in which they were built or received, so a
// request body or a `toJson` result compares and prints exactly as it was written.
// Sources that build or read values include <nlohmann/json.hpp> themselves.
using Json = nlohmann::ordered_json;

}  // namespace fw
