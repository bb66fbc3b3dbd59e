/*
 * Builds a tile's address by joining a source's host to its path template with the tile's z, x and
 * y filled in; a source without a host, or a template lacking a placeholder, ends in an exception
 * before expansion starts.
 */
#include "map/tile_source.h"

#include <stdexcept>

namespace fw::map {

namespace {

bool hasAllPlaceholders(const std::string& t) {
  return t.find("{z}") != std::string::npos && t.find("{x}") != std::string::npos &&
         t.find("{y}") != std::string::npos;
}

}  // namespace

std::string expandTileTemplate(const std::string& pathTemplate, TileId tile) {
  std::string out;
  out.reserve(pathTemplate.size() + 16);
  for (std::size_t i = 0; i < pathTemplate.size(); ++i) {
    // A placeholder is exactly three characters, so an unclosed "{z" at the end or an unknown
    // "{s}" is copied through character by character.
    if (pathTemplate[i] == '{' && i + 2 < pathTemplate.size() && pathTemplate[i + 2] == '}') {
      const char name = pathTemplate[i + 1];
      const int* value = name == 'z' ? &tile.z : name == 'x' ? &tile.x : name == 'y' ? &tile.y : nullptr;
      if (value) {
        out += std::to_string(*value);
        i += 2;
        continue;
      }
    }
    out += pathTemplate[i];
  }
  return out;
}

std::string TileSource::urlFor(TileId tile) const {
  if (!enabled()) throw std::logic_error("tile source '" + id + "' has no host in this build");
  if (!hasAllPlaceholders(pathTemplate))
    throw std::logic_error("tile source '" + id + "': the path template needs {z}, {x} and {y}");
  return host + expandTileTemplate(pathTemplate, tile);
}

}  // namespace fw::map
