#pragma once

#include <map/tile_source.h>

#include <string>

namespace app {

// The client identifications the tile layers send, as each map asks for its own.
inline constexpr char kMiniMapTileClientId[] = "biz.kavribiz.ruruzidi";
inline constexpr char kMapPickerTileClientId[] = "com.tolbrenn.gps";

inline constexpr char kStreetTilePath[] = "/{z}/{x}/{y}.png";
inline constexpr char kSatelliteTilePath[] = "/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}";

// The hosts this build was configured with (TOLBRENN_STREET_TILE_HOST and
// TOLBRENN_SATELLITE_TILE_HOST); empty when a build has none, and then its maps show the
// background and their layers only.
std::string streetTileHost();
std::string satelliteTileHost();

// The street map and the satellite imagery with their attributions, identified as
// `clientId`. `host` replaces the configured one (tests point it at a loopback server).
fw::map::TileSource streetTileSource(const std::string& clientId);
fw::map::TileSource streetTileSource(const std::string& clientId, std::string host);
fw::map::TileSource satelliteTileSource(const std::string& clientId);
fw::map::TileSource satelliteTileSource(const std::string& clientId, std::string host);

}  // namespace app
