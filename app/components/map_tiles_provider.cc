/*
 * Turns a layer and a client identification into a shared tile fetcher. The family reads the
 * layer's host and the cache root through providers, so overriding one of those redirects the
 * fetchers without a change here.
 */
#include "components/map_tiles_provider.h"

#include <gio/gio.h>
#include <map/tile_disk_cache.h>
#include <state/state.h>

#include "components/map_tile_sources.h"

namespace app {

namespace {

// The running application's id (set by the launcher), or the product's when there is
// no application object, as in tests.
std::string applicationId() {
  GApplication* application = g_application_get_default();
  const char* id = application ? g_application_get_application_id(application) : nullptr;
  return id && *id ? id : "com.tolbrenn.gps";
}

}  // namespace

const fw::Provider<std::string> mapTileCacheRootProvider([](fw::Ref&) {
  // g_build_filename returns newly allocated memory, so the path is copied into a string before it
  // is freed.
  gchar* path = g_build_filename(g_get_user_cache_dir(), applicationId().c_str(), "tiles", nullptr);
  std::string root = path;
  g_free(path);
  return root;
});

const fw::Provider<std::string> streetTileHostProvider([](fw::Ref&) { return streetTileHost(); });

const fw::Provider<std::string> satelliteTileHostProvider([](fw::Ref&) { return satelliteTileHost(); });

const fw::ProviderFamily<std::shared_ptr<fw::map::TileFetcher>, MapTilesKey> mapTilesProvider(
    [](fw::Ref& ref, const MapTilesKey& key) {
      fw::map::TileSource source = key.satellite
                                       ? satelliteTileSource(key.clientId, ref.watch(satelliteTileHostProvider))
                                       : streetTileSource(key.clientId, ref.watch(streetTileHostProvider));
      fw::map::TileFetcherOptions options;
      const std::string root = ref.watch(mapTileCacheRootProvider);
      // With the root /c/tiles the street layer goes to /c/tiles/street. The client identification
      // is not part of the path. The id has to be read here, before the source is moved into the
      // fetcher below.
      if (!root.empty()) options.cacheDirectory = root + "/" + source.id;
      return std::make_shared<fw::map::TileFetcher>(std::move(source), std::move(options));
    },
    fw::Lifespan::keepAlive);

}  // namespace app
