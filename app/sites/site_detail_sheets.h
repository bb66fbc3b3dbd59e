#pragma once

#include "components/ops_sheet.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace app {

// A company site read-only in an operations sheet: its name (or "Site details") as the
// title, then type, status, address, coordinates, vehicle count and notes, each line only
// when it has a value. Widget names: company-site-sheet and the fields' names.
class CompanySiteDetailSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  CompanySiteDetailSheet(fw::ProviderContainer& container, const CompanySite& site);
};

// A pour site read-only: status, reference, address, coordinates, contact, phone,
// customer, the ordered volume ("12.0 m3", kept left to right) and notes.
// Widget names: construction-site-sheet and the fields' names.
class ConstructionSiteDetailSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  ConstructionSiteDetailSheet(fw::ProviderContainer& container, const ConstructionSite& site);
};

// The status line of both sheets: "Not active" only for exactly "inactive".
std::string siteStatusLabel(const std::string& status, const std::string& language);

// "12.0 m3" between left-to-right isolate marks: the shortest decimal text of the volume
// that still reads as a decimal.
std::string siteVolumeText(double volumeM3);

}  // namespace app
