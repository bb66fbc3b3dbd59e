/*
 * Joins prefix, encoded id and suffix into a path. requestPath lets the std::invalid_argument for
 * an unusable id through, while recordRoute turns it into an empty string.
 */
#include "base/api/record_route.h"

#include <http/url_encoding.h>

#include <stdexcept>

namespace app {

std::string recordRoute(std::string_view prefix, std::string_view id, std::string_view suffix) {
  try {
    return requestPath(prefix, id, suffix);
  } catch (const std::invalid_argument&) {
    return {};
  }
}

std::string requestPath(std::string_view prefix, std::string_view id, std::string_view suffix) {
  std::string path(prefix);
  path += fw::pathSegment(id);
  path += suffix;
  return path;
}

}  // namespace app
