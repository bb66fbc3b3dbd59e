#pragma once

#include <map/circle_layer.h>
#include <map/map_layer.h>
#include <state/provider_container.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/site_legend.h"
#include "data/sites/site_circles.h"

namespace app {

// The real-size circles of the effective organisation's company sites and of its
// construction sites active today, filled with their kind's colour at 12 % and bordered
// 1.5 px at 90 %, with the legend of the kinds shown in the bottom start corner. Empty
// without "sites.read" ("sites.manage" alone is not enough), without sites or while they
// load; a list that failed counts as empty, and the active set keeps its last value. It
// follows the providers for as long as it lives, so each map holds its own.
class SiteCirclesLayer : public fw::map::MapLayer {
 public:
  static constexpr double kFillOpacity = 0.12;
  static constexpr double kBorderOpacity = 0.90;
  static constexpr double kBorderWidth = 1.5;

  explicit SiteCirclesLayer(fw::ProviderContainer& container);

  const std::vector<SiteCircle>& circles() const { return circles_; }
  // The legend as last computed; none when nothing is drawn.
  const std::optional<SiteLegend>& legend() const { return legend_; }
  // The drawn shapes, for the tests of colours and radii.
  const std::vector<fw::map::MapCircle>& shapes() const { return shapes_.circles(); }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) override;

 private:
  void follow();
  void recompute();

  fw::ProviderContainer* container_;
  std::vector<fw::Subscription> subscriptions_;      // the organisation, the permission, the language
  std::vector<fw::Subscription> listSubscriptions_;  // the lists of the organisation followed
  std::optional<std::string> orgId_;
  std::vector<SiteCircle> circles_;
  fw::map::CircleLayer shapes_;
  std::optional<SiteLegend> legend_;
};

}  // namespace app
