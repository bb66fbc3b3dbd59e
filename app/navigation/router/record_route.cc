/*
 * Joins the three parts, encoding only the id, and turns the encoder's std::invalid_argument into
 * an empty route.
 */
#include "navigation/router/record_route.h"

#include <http/url_encoding.h>

#include <stdexcept>

namespace app {

std::string recordRoute(std::string_view prefix, std::string_view id, std::string_view suffix) {
  try {
    std::string route(prefix);
    route += fw::pathSegment(id);
    route += suffix;
    return route;
  } catch (const std::invalid_argument&) {
    return {};
  }
}

}  // namespace app
