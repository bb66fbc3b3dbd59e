#pragma once

#include <map/lat_lng.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace app {

// One marker of construction sites on the map: a customer's sites, or sites at one point.
struct SitePlace {
  fw::map::LatLng point;
  std::string title;                    // possibly empty
  std::vector<ConstructionSite> sites;  // by name, case-insensitively

  std::size_t count() const { return sites.size(); }
  // The point as "36.75380,3.05880": five decimals each, whatever the process locale.
  std::string key() const;

  bool operator==(const SitePlace&) const = default;
};

// Both coordinates set and not NaN, within ±90 and ±180 (bounds included), and not
// exactly (0, 0).
bool isValidMapPoint(const std::optional<double>& latitude, const std::optional<double>& longitude);

// "latitude,longitude" with five decimals each.
std::string sitePointKey(double latitude, double longitude);

// The active sites with a valid point, grouped by customer name ("client:" and the name
// lower-cased as stored) or, without one, by point key; each place at the mean of its
// sites, titled by the customer or the sites' common name; places with most sites first,
// equal counts by title case-insensitively.
std::vector<SitePlace> sitePlacesFrom(const std::vector<ConstructionSite>& sites);

// A site name reduced for finding a place's common name: lower case, without quoted and
// bracketed parts, long digit runs and punctuation, blanks collapsed and trimmed.
std::string sitePlaceKey(const std::string& name);

// The company sites drawn on the map: not depots (drawn as bases), active, at a valid
// point, by name case-insensitively.
std::vector<CompanySite> mapCompanySitesFrom(const std::vector<CompanySite>& sites);

// A label's rectangle on the screen.
struct LabelRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The indices of the labels to draw, in priority order: each one that overlaps none
// accepted before it (touching edges do not overlap), at most 40.
std::vector<std::size_t> fittingLabels(const std::vector<LabelRect>& rects);

inline constexpr std::size_t kMaxFittingLabels = 40;

}  // namespace app
