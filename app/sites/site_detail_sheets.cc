/*
 * Fills the detail sheets for company sites and construction sites with one labelled field per
 * row, in the order of the calls. Each constructor reads the language once and formats status,
 * coordinates and numbers into text before passing them to the field widgets.
 */
#include "sites/site_detail_sheets.h"

#include <charconv>

#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "sites/site_sheet_kit.h"

namespace app {

namespace {

std::string titleOf(const std::string& name, const std::string& language) {
  return name.empty() ? tr("sitesDetail", language) : name;
}

}  // namespace

// Every status other than "inactive", the empty string included, gets the active label.
std::string siteStatusLabel(const std::string& status, const std::string& language) {
  return tr(status == "inactive" ? "sitesStatus_inactive" : "sitesStatus_active", language);
}

std::string siteVolumeText(double volumeM3) {
  char text[64];
  // Without a precision, to_chars writes the shortest digits that give back the same double, at
  // most 24 characters, so the buffer cannot overflow.
  const auto written = std::to_chars(text, text + sizeof text, volumeM3);
  std::string number(text, written.ptr);
  // Whole numbers gain a decimal: 12 becomes "12.0" while 7.5 stays as it is. The letters e and n
  // keep exponents, "inf" and "nan" from getting the suffix.
  if (number.find_first_of(".eEn") == std::string::npos) number += ".0";
  // The two isolate characters keep number and unit left to right inside right-to-left text.
  return "\u2066" + number + " m3\u2069";
}

// The title goes to the base class before the body runs, so the locale is read there separately.
CompanySiteDetailSheet::CompanySiteDetailSheet(fw::ProviderContainer& container, const CompanySite& site)
    : OpsSheet(container, titleOf(site.name, container.read(localeProvider)), {}) {
  set_name("company-site-sheet");
  const std::string language = container.read(localeProvider);
  const auto field = [&](const char* key, const std::optional<std::string>& value) {
    addChild(*Gtk::make_managed<SiteDetailField>(key, value, language));
  };
  field("sitesType", siteTypeLabel(site.type, language));
  field("sitesStatus", siteStatusLabel(site.status, language));
  field("sitesAddress", site.address);
  field("sitesCoords", siteCoordsLine(site.latitude, site.longitude));
  field("sitesVehicles", std::to_string(site.vehicleCount));
  field("sitesNotes", site.notes);
}

ConstructionSiteDetailSheet::ConstructionSiteDetailSheet(fw::ProviderContainer& container, const ConstructionSite& site)
    : OpsSheet(container, titleOf(site.name, container.read(localeProvider)), {}) {
  set_name("construction-site-sheet");
  const std::string language = container.read(localeProvider);
  const auto field = [&](const char* key, const std::optional<std::string>& value) {
    addChild(*Gtk::make_managed<SiteDetailField>(key, value, language));
  };
  field("sitesStatus", siteStatusLabel(site.status, language));
  field("sitesReference", site.reference);
  field("sitesAddress", site.address);
  field("sitesCoords", siteCoordsLine(site.latitude, site.longitude));
  field("sitesContact", site.contactName);
  field("sitesContactPhone", site.contactPhone);
  field("prodClientName", site.customerName);
  // The volume is dereferenced for formatting, so the row is added only when there is one; the
  // other optional values are passed on as they are.
  if (site.requestedVolumeM3) field("planField_requestedVolumeM3", siteVolumeText(*site.requestedVolumeM3));
  field("sitesNotes", site.notes);
}

}  // namespace app
