#pragma once

#include <any>
#include <string_view>

namespace fw {
class Router;
}

// The router's moves that the sign-in screens make. They live in a source of their own
// because the router's header and the HTTP client's both declare a fw::QueryParameters,
// of different kinds, so no source can include both; the screens that send requests
// reach the router through these.
namespace app {

// Replaces the current location.
void goTo(fw::Router& router, std::string_view location);
// Opens the location on top of the current page, with `extra` handed to its screen.
void pushTo(fw::Router& router, std::string_view location, std::any extra = {});
// Back to the page below, or, with nothing below, to `fallback`.
void popOr(fw::Router& router, std::string_view fallback);

}  // namespace app
