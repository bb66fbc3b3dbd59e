#pragma once

#include <string>
#include <string_view>

namespace app {

// The path of one record, for the router and for the server alike: `prefix`, the record's
// id as one encoded path segment (so that an id holding "/", "%" or "?" names that record
// and no other), then `suffix`. Empty when the id cannot be a segment (empty, "." or
// ".."): there is nothing to open.
std::string recordRoute(std::string_view prefix, std::string_view id, std::string_view suffix = {});

// recordRoute for a request: an id that cannot be a segment is std::invalid_argument, thrown
// before any request is built, so that nothing is sent to another resource than the one
// meant. Paths with several ids nest it: requestPath(requestPath("/a/", x, "/b/"), y).
std::string requestPath(std::string_view prefix, std::string_view id, std::string_view suffix = {});

}  // namespace app
