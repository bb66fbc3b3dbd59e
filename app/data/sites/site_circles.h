#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <map/lat_lng.h>

#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace app {

// The kinds of site that maps tell apart by colour, in the legend's order; "pour" stands
// for the construction sites active today.
inline constexpr std::string_view kSiteKinds[] = {"concrete_plant", "depot", "garage", "office", "other", "pour"};

// 0xRRGGBB of a kind; any key that is not a kind has the colour of "other".
std::uint32_t siteKindColor(std::string_view kind);

// One real-size circle around a site.
struct SiteCircle {
  fw::map::LatLng position;
  std::string kind;
  double radiusMeters = 0;

  bool operator==(const SiteCircle&) const = default;
};

// Every company site with both coordinates (its type as the kind, "other" for a type that
// is not a company kind; its radius from 1 m up, else 300 m for a plant and 200 m for the
// others), then every given construction site with both coordinates whose status is not
// "inactive" ("pour", 300 m), in order.
std::vector<SiteCircle> siteCirclesOf(const std::vector<CompanySite>& companySites,
                                      const std::vector<ConstructionSite>& activeSites);

}  // namespace app
