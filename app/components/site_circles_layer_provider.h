#pragma once

#include <map/map_layer.h>
#include <state/provider.h>

#include <memory>

namespace app {

// The organisation's site circles, the layer that the mini map and the map picker put
// right above their tiles. The sites feature provides it; until then, and for a user
// who may not read sites, there is none and nothing is drawn.
inline const fw::Provider<std::shared_ptr<fw::map::MapLayer>> siteCirclesLayerProvider(
    [](fw::Ref&) { return std::shared_ptr<fw::map::MapLayer>(); });

}  // namespace app
