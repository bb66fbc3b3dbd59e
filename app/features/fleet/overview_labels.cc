#include "features/fleet/overview_labels.h"

#include "data/auth/session_failure.h"
#include "base/i18n/tr.h"

namespace app {

const char* vehicleStatusLabelKey(const std::string& status) {
  struct Entry {
    const char* status;
    const char* key;
  };
  static constexpr Entry kKeys[] = {
      {"available", "dashStatusAvailable"}, {"assigned", "dashStatusAssigned"},
      {"operating", "dashStatusOperating"}, {"maintenance", "dashStatusMaintenance"},
      {"breakdown", "dashStatusBreakdown"}, {"out_of_service", "dashStatusOutOfService"},
  };
  for (const auto& e : kKeys)
    if (status == e.status) return e.key;
  return "dashStatusUnset";
}

PaperChip paperChip(const VehiclePaper& paper, const std::string& language, CalendarDay today) {
  if (paper.status == "valid") return {tr("vehOvPaperValid", language), kStatusGreen};
  if (paper.status == "expiring") {
    const auto left = paperDaysLeft(paper.expiresAt, today);
    if (!left) return {tr("vehOvPaperValid", language), kStatusAmber};
    if (*left == 0) return {tr("vehOvPaperExpiresToday", language), kStatusAmber};
    return {fillCount(tr("vehOvPaperExpiresIn", language), *left), kStatusAmber};
  }
  if (paper.status == "expired") return {tr("vehOvPaperExpired", language), kStatusRed};
  return {tr("vehOvPaperMissing", language), kStatusGrey};
}

}  // namespace app
