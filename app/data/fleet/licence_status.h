#pragma once

#include <glibmm/datetime.h>

#include <vector>

#include "data/fleet/driver_file_records.h"

namespace app {

// The state of a driver's licences, in declaration order.
enum class LicenceStatus { valid, soon, expired, none };

// "vehOvLicValid", "vehOvLicSoon", "vehOvLicExpired", "vehOvLicNone".
const char* licenceStatusLabelKey(LicenceStatus status);

// Judged on instants against `now`: a licence is expired when marked so or when its
// expiry lies before now; valid when it has no readable expiry or one more than 30 days
// ahead; soon otherwise (exactly 30 days ahead is soon). The first valid licence makes
// the whole valid; else any soon one makes it soon; else expired. No licence: none.
LicenceStatus licenceStatusOf(const std::vector<DriverLicense>& licences, const Glib::DateTime& now);
// One licence judged as above (never `none`): what its own card tells.
LicenceStatus licenceStatusOf(const DriverLicense& licence, const Glib::DateTime& now);
LicenceStatus licenceStatusOf(const std::vector<DriverLicense>& licences);

}  // namespace app
