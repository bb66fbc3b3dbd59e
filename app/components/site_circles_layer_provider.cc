#include "components/site_circles_layer_provider.h"

#include <state/ref.h>

#include "components/site_circles_layer.h"

namespace app {

// Each creation builds a layer on the reading ref's container and hands it out under the general
// map layer type.
const fw::Provider<std::shared_ptr<fw::map::MapLayer>> siteCirclesLayerProvider(
    [](fw::Ref& ref) {
      return std::shared_ptr<fw::map::MapLayer>(std::make_shared<SiteCirclesLayer>(ref.container()));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
