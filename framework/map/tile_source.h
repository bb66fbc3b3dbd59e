#pragma once

#include <string>

#include "map/tile_id.h"

namespace fw::map {

// Where the tiles of one map style come from and how their data is credited.
struct TileSource {
  // Short name, unique among the sources of the application; also the name of the
  // source's directory in the disk cache, so it stays a plain word ("street").
  std::string id;
  // Scheme, host and optional port, without a trailing slash ("https://tiles.example").
  // Empty: this build has no server for the source, and its map shows no tiles.
  std::string host;
  // The path with the placeholders {z}, {x} and {y}, for
  // example "/{z}/{x}/{y}.png" or ".../tile/{z}/{y}/{x}".
  std::string pathTemplate;
  // The User-Agent of every tile request: tile servers ask clients to identify
  // themselves, with the application's id.
  std::string userAgent;
  std::string attributionText;
  std::string attributionUrl;
  int minZoom = 0;
  int maxZoom = 19;

  bool enabled() const { return !host.empty(); }

  // The whole address of a tile; throws std::logic_error for a source that is not
  // enabled or a template without all three placeholders.
  std::string urlFor(TileId tile) const;
};

// The template with {z}, {x} and {y} replaced; placeholders may come in any order and
// other text is kept as it is.
std::string expandTileTemplate(const std::string& pathTemplate, TileId tile);

}  // namespace fw::map
