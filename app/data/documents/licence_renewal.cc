/*
 * Prepares a licence renewal without sending anything: one function picks the licence to replace,
 * the other compares the form's values with a licence and builds the JSON patch. Both leave their
 * inputs untouched.
 */
#include "data/documents/licence_renewal.h"

#include <text/trimmed_text.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "data/fleet/paper_days.h"

namespace app {

namespace {

// The first entry with the name wins; a missing name and an entry without a value both read as
// empty text.
std::string valueOf(const LicenceRenewalValues& values, const std::string& key) {
  for (const auto& [name, value] : values)
    if (name == key) return value ? *value : std::string();
  return {};
}

}  // namespace

fw::Json licenceRenewalPatch(const DriverLicense& licence, const LicenceRenewalValues& values) {
  fw::Json patch = fw::Json::object();
  patch["expiresAt"] = valueOf(values, "expiresAt");
  const std::string category = fw::trimmedText(valueOf(values, "category"));
  // A blank category leaves the stored one alone, whereas a blank authority below clears it with
  // null.
  if (!category.empty() && category != licence.licenseCategory) patch["licenseCategory"] = category;
  const std::string authority = fw::trimmedText(valueOf(values, "authority"));
  if (authority != licence.issuingAuthority.value_or(std::string()))
    patch["issuingAuthority"] = authority.empty() ? fw::Json(nullptr) : fw::Json(authority);
  if (licence.verificationStatus == "expired") patch["verificationStatus"] = "unverified";
  return patch;
}

std::optional<DriverLicense> licenceToRenew(const std::vector<DriverLicense>& licences,
                                            const std::optional<std::string>& number) {
  // A number that matches no licence falls through to the search by expiry.
  if (number)
    for (const DriverLicense& licence : licences)
      if (licence.licenseNumber == *number) return licence;
  std::optional<DriverLicense> held;
  std::optional<CalendarDay> heldDay;
  for (const DriverLicense& licence : licences) {
    const std::optional<CalendarDay> day = paperDay(licence.expiresAt);
    // While heldDay is empty, the first readable day wins. For expiries none, 2026-05-01 and
    // 2026-05-01 the second licence is returned, since an equal day is not later.
    const bool later = day && (!heldDay || std::chrono::sys_days(*day) > std::chrono::sys_days(*heldDay));
    if (!held || later) {
      held = licence;
      heldDay = day;
    }
  }
  return held;
}

}  // namespace app
