/*
 * Sorts driver licences into states and names the label key of each state. Both public ways in,
 * for one licence and for a list, rest on the same judgement of a single licence, and a list takes
 * the best state found in it. The clock is read once per list, so its licences are all measured
 * against the same instant.
 */
#include "data/fleet/licence_status.h"

#include "base/time/iso_date_time.h"

namespace app {

namespace {

constexpr double kSoonSeconds = 30.0 * 24 * 3600;

LicenceStatus judge(const DriverLicense& licence, const Glib::DateTime& now) {
  const auto expiry = licence.expiresAt ? parseIsoDateTime(*licence.expiresAt) : std::nullopt;
  // Tested first, so a licence marked expired stays expired even when its date lies ahead.
  if (licence.verificationStatus == "expired" || (expiry && expiry->compare(now) < 0)) return LicenceStatus::expired;
  // With now at 1 June 12:00 UTC, an expiry of 1 July 12:00 compares equal to the limit and falls
  // through to soon; one second later it is valid.
  if (!expiry || expiry->compare(now.add_seconds(kSoonSeconds)) > 0) return LicenceStatus::valid;
  return LicenceStatus::soon;
}

}  // namespace

const char* licenceStatusLabelKey(LicenceStatus status) {
  switch (status) {
    case LicenceStatus::valid:
      return "vehOvLicValid";
    case LicenceStatus::soon:
      return "vehOvLicSoon";
    case LicenceStatus::expired:
      return "vehOvLicExpired";
    case LicenceStatus::none:
      break;
  }
  return "vehOvLicNone";
}

LicenceStatus licenceStatusOf(const DriverLicense& licence, const Glib::DateTime& now) { return judge(licence, now); }

LicenceStatus licenceStatusOf(const std::vector<DriverLicense>& licences, const Glib::DateTime& now) {
  if (licences.empty()) return LicenceStatus::none;
  bool soon = false;
  for (const auto& licence : licences) {
    const LicenceStatus status = judge(licence, now);
    if (status == LicenceStatus::valid) return LicenceStatus::valid;
    soon = soon || status == LicenceStatus::soon;
  }
  return soon ? LicenceStatus::soon : LicenceStatus::expired;
}

LicenceStatus licenceStatusOf(const std::vector<DriverLicense>& licences) {
  return licenceStatusOf(licences, Glib::DateTime::create_now_utc());
}

}  // namespace app
