#pragma once

#include <http/http_request.h>

#include <cstdint>
#include <optional>

namespace app::wire {

// Sets "If-Match" to a record's row version, only from version 1 on: a record the server
// never versioned is written without a precondition.
void putIfMatch(fw::HttpRequest& request, const std::optional<std::int64_t>& version);

}  // namespace app::wire
