#pragma once

#include <map/map_layer.h>
#include <state/provider.h>

#include <memory>

namespace app {

// The organisation's site circles, the one layer that the mini map and the map picker put
// right above their tiles. Each read after the last holder let go gives a new layer, which
// follows the sites for as long as its map holds it.
extern const fw::Provider<std::shared_ptr<fw::map::MapLayer>> siteCirclesLayerProvider;

}  // namespace app
