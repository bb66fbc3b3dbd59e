#pragma once

#include <map/tile_fetcher.h>
#include <state/family.h>
#include <state/provider.h>

#include <memory>
#include <string>

namespace app {

// Which tiles a map shows and how its requests identify the application.
struct MapTilesKey {
  bool satellite = false;
  std::string clientId;

  bool operator==(const MapTilesKey&) const = default;
};

// Where the tiles are kept on disk: <user cache>/<application id>/tiles, one directory
// per source below it. Empty keeps tiles in memory only. Tests give a directory of their
// own.
extern const fw::Provider<std::string> mapTileCacheRootProvider;

// The configured host of each source; tests point them at a loopback server.
extern const fw::Provider<std::string> streetTileHostProvider;
extern const fw::Provider<std::string> satelliteTileHostProvider;

// One tile fetcher per source and identification, shared by every map that shows it
// and kept for the life of the container, so its memory of tiles outlives a screen.
extern const fw::ProviderFamily<std::shared_ptr<fw::map::TileFetcher>, MapTilesKey> mapTilesProvider;

}  // namespace app

template <>
struct std::hash<app::MapTilesKey> {
  std::size_t operator()(const app::MapTilesKey& key) const noexcept {
    return fw::hashValues(key.satellite, key.clientId);
  }
};
