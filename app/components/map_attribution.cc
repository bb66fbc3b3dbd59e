#include "components/map_attribution.h"

#include <map/map_view.h>

namespace app {

void MapAttribution::applyTo(fw::map::MapView& map) const {
  map.setAttribution(text(), url());
  map.setAttributionVisible(true);
}

}  // namespace app
