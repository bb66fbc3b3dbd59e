#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/driver_file_records.h"

namespace app {

// What the licence renewal form gives: "expiresAt", "number", "category" and "authority".
using LicenceRenewalValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The changes that renew `licence` in place: "expiresAt" always; "licenseCategory" when
// the trimmed category is set and differs; "issuingAuthority" when the trimmed authority
// differs (null when it is cleared); "verificationStatus" "unverified" when the licence
// had expired.
fw::Json licenceRenewalPatch(const DriverLicense& licence, const LicenceRenewalValues& values);

// The licence a renewal replaces: the first whose number is `number` exactly, else the
// one with the latest readable expiry (the first of equals; one without a readable
// expiry only while nothing better is held).
std::optional<DriverLicense> licenceToRenew(const std::vector<DriverLicense>& licences,
                                            const std::optional<std::string>& number);

}  // namespace app
