#pragma once

#include <string>
#include <string_view>

namespace app {

// The route of one record: `prefix`, the record's id as one encoded path segment (so that
// an id holding "/", "%" or "?" opens that record and no other page), then `suffix`.
// Empty when the id cannot be a segment (empty, "." or ".."): there is nothing to open.
std::string recordRoute(std::string_view prefix, std::string_view id, std::string_view suffix = {});

}  // namespace app
