/*
 * Builds the descriptions of the street and satellite layers that a tile fetcher works from. The
 * overloads without a host take it from the build settings and pass it to the ones with a host,
 * which add the layer's fixed id, path and zoom limit through one shared helper. Nothing is kept
 * between calls.
 */
#include "components/map_tile_sources.h"

#include "components/map_attribution.h"
#include "base/build/build_settings.h"

namespace app {

namespace {

std::string userAgentFor(const std::string& clientId) { return "Tolbrenn (" + clientId + ")"; }

fw::map::TileSource sourceOf(const char* id, std::string host, const char* path, const std::string& clientId,
                             const MapAttribution& attribution, int maxZoom) {
  fw::map::TileSource s;
  // The id also names the layer's directory in the disk cache, so with a new id the tiles already
  // stored are no longer found.
  s.id = id;
  s.host = std::move(host);
  s.pathTemplate = path;
  s.userAgent = userAgentFor(clientId);
  s.attributionText = attribution.text();
  s.attributionUrl = attribution.url();
  s.maxZoom = maxZoom;
  return s;
}

}  // namespace

std::string streetTileHost() { return buildSettings().streetTileHost; }

std::string satelliteTileHost() { return buildSettings().satelliteTileHost; }

fw::map::TileSource streetTileSource(const std::string& clientId) {
  return streetTileSource(clientId, streetTileHost());
}

fw::map::TileSource streetTileSource(const std::string& clientId, std::string host) {
  return sourceOf("street", std::move(host), kStreetTilePath, clientId, MapAttribution(false), 19);
}

fw::map::TileSource satelliteTileSource(const std::string& clientId) {
  return satelliteTileSource(clientId, satelliteTileHost());
}

fw::map::TileSource satelliteTileSource(const std::string& clientId, std::string host) {
  return sourceOf("satellite", std::move(host), kSatelliteTilePath, clientId, MapAttribution(true), 19);
}

}  // namespace app
