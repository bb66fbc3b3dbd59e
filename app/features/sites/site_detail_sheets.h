#pragma once

#include <state/widget_ref.h>

#include <functional>

#include "components/view_slot.h"
#include "components/ops_sheet.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace app {

// A company site read-only in an operations sheet: its name (or "Site details") as the
// title, then type, status, address, coordinates, vehicle count and notes, each line only
// when it has a value; with "sites.manage" the edit button, which closes this sheet and
// opens the site's edit sheet. Widget names: company-site-sheet, site-edit and the
// fields' names.
class CompanySiteDetailSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  CompanySiteDetailSheet(fw::ProviderContainer& container, const CompanySite& site);
};

// A pour site read-only: status, reference, address, coordinates, contact, phone,
// customer, the ordered volume ("12.0 m3", kept left to right) and notes; with
// "sites.manage" the edit button and, when the site has both coordinates, the pin copy;
// then the first 10 missions sent to the site and the first 12 vehicles that delivered
// there. Widget names: construction-site-sheet, site-edit, site-copy-pin,
// site-missions-block, site-vehicles-block, site-visit-<id>, and the fields' names.
class ConstructionSiteDetailSheet : public OpsSheet {
 public:
  static constexpr std::size_t kMissionsShown = 10;
  static constexpr std::size_t kVisitsShown = 12;

  // The container must outlive the sheet.
  ConstructionSiteDetailSheet(fw::ProviderContainer& container, const ConstructionSite& site);
  ~ConstructionSiteDetailSheet() override;

 private:
  void buildMissions();
  void buildVehicles();
  template <class Value>
  bool showUnsettled(ViewSlot& slot, const Value& value, std::function<void()> retry);

  fw::ProviderContainer& container_;
  std::string siteId_;
  ViewSlot missions_;
  ViewSlot vehicles_;
  fw::WidgetRef missionsRef_;
  fw::WidgetRef vehiclesRef_;
};

// The status line of both sheets: "Not active" only for exactly "inactive".
std::string siteStatusLabel(const std::string& status, const std::string& language);

// "12.0 m3" between left-to-right isolate marks: the shortest decimal text of the volume
// that still reads as a decimal.
std::string siteVolumeText(double volumeM3);

}  // namespace app
