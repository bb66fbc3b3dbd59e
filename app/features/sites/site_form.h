#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"
#include "data/sites/site_drafts.h"
#include "json/json.h"

namespace app {

// The texts of a company site sheet, as opened and as saved.
struct CompanySiteForm {
  std::string name;
  std::string type = "concrete_plant";
  std::string address;
  std::string latitude;
  std::string longitude;
  std::string notes;

  // Empty for a new site; the stored values for an edited one, the coordinates as their
  // shortest decimal text and the stored type kept whatever it is.
  static CompanySiteForm of(const std::optional<CompanySite>& site);

  CompanySiteDraft draft(const std::string& orgId) const;
  // The draft's first wrong field. A type outside the five passes while it is still the
  // edited site's stored type: the sheet shows it as chosen and leaves it out of the patch.
  std::optional<std::string> validationError(const std::string& orgId, const std::optional<CompanySite>& edited) const;
  // The update of `saved`: "name", "type", "address", "latitude", "longitude", "notes"
  // where they differ; empty when nothing changed.
  fw::Json patch(const CompanySite& saved) const;
};

// The texts of a construction site sheet.
struct ConstructionSiteForm {
  std::string name;
  std::string reference;
  std::string address;
  std::string contactName;
  std::string contactPhone;
  std::string latitude;
  std::string longitude;
  std::string notes;

  static ConstructionSiteForm of(const std::optional<ConstructionSite>& site);

  ConstructionSiteDraft draft(const std::string& orgId, const std::optional<std::string>& customerId) const;
  // The update of `saved` over "name", "reference", "address", "contactName",
  // "contactPhone", "latitude", "longitude", "notes"; the customer never changes.
  fw::Json patch(const ConstructionSite& saved) const;
};

// The company site types as the type picker offers them, in order.
const std::vector<std::string>& companySiteTypes();

// The shortest decimal text that reads back as `value` ("36.75", "3"); empty for none.
std::string siteCoordText(std::optional<double> value);

// A coordinate with exactly six decimals, whatever the locale: "36.753800".
std::string siteCoord6(double value);

}  // namespace app
