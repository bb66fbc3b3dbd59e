#pragma once

#include <functional>

#include "components/ops_sheet.h"
#include "data/sites/construction_site.h"
#include "data/sites/site_places.h"

namespace app {

// The pour sites of one place: how many are here, that they share one position when
// several do, the open-in-maps button and one row per site, a tap on which runs `onSite`.
// Widget names: site-place-sheet, site-place-count, site-place-same-point,
// site-place-row-<id>.
class SitePlaceSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  SitePlaceSheet(fw::ProviderContainer& container, const SitePlace& place,
                 std::function<void(const ConstructionSite&)> onSite);
};

// Opens a place over the window of `context`: the detail sheet of its only site, else its
// place sheet, where choosing a site closes it and opens that site's detail sheet.
void showSitePlace(Gtk::Widget& context, fw::ProviderContainer& container, const SitePlace& place);

}  // namespace app
