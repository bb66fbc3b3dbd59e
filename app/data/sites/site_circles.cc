/*
 * Turns sites into map circles and gives each kind its colour. The colour table also decides which
 * company types are known, so a new type needs an entry there or it is drawn as "other".
 */
#include "data/sites/site_circles.h"

namespace app {

namespace {

struct KindColor {
  std::string_view kind;
  std::uint32_t color;
};
constexpr KindColor kColors[] = {{"concrete_plant", 0x2563EB}, {"depot", 0x16A34A}, {"garage", 0x9333EA},
                                 {"office", 0x0891B2},         {"other", 0x64748B}, {"pour", 0xEA580C}};

constexpr double kPlantRadius = 300;
constexpr double kSiteRadius = 200;
constexpr double kPourRadius = 300;

bool isKind(std::string_view kind) {
  for (const auto& entry : kColors)
    if (entry.kind == kind) return true;
  return false;
}

}  // namespace

std::uint32_t siteKindColor(std::string_view kind) {
  for (const auto& entry : kColors)
    if (entry.kind == kind) return entry.color;
  return 0x64748B;
}

std::vector<SiteCircle> siteCirclesOf(const std::vector<CompanySite>& companySites,
                                      const std::vector<ConstructionSite>& activeSites) {
  std::vector<SiteCircle> circles;
  for (const CompanySite& site : companySites) {
    if (!site.latitude || !site.longitude) continue;
    // "pour" has a colour but belongs to construction sites, so a company site of that type
    // becomes "other" too.
    const std::string kind = isKind(site.type) && site.type != "pour" ? site.type : "other";
    double radius = site.type == "concrete_plant" ? kPlantRadius : kSiteRadius;
    // A stored radius below 1 keeps the default: a plant with 0 gets 300 m, with 50 it gets 50 m.
    if (site.radiusM && *site.radiusM >= 1) radius = static_cast<double>(*site.radiusM);
    circles.push_back({{*site.latitude, *site.longitude}, kind, radius});
  }
  for (const ConstructionSite& site : activeSites) {
    if (!site.latitude || !site.longitude || site.status == "inactive") continue;
    circles.push_back({{*site.latitude, *site.longitude}, "pour", kPourRadius});
  }
  return circles;
}

}  // namespace app
