/*
 * Writes the row version as a header; none, 0 and negative versions leave the request unchanged.
 */
#include "data/wire/if_match.h"

#include <string>

namespace app::wire {

void putIfMatch(fw::HttpRequest& request, const std::optional<std::int64_t>& version) {
  if (version && *version >= 1) request.headers.set("If-Match", std::to_string(*version));
}

}  // namespace app::wire
