/*
 * Maps a vehicle's status text to a translation key by scanning a small fixed table.
 */
#include "features/fleet/overview_labels.h"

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
  // Case and spaces count: "Available" matches no entry. The returned pointer is to a string
  // literal, so it stays valid and is never freed.
  for (const auto& e : kKeys)
    if (status == e.status) return e.key;
  return "dashStatusUnset";
}

}  // namespace app
