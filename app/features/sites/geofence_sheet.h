#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <string>

#include "components/ops_sheet.h"
#include "data/geofences/geofence.h"

namespace app {

// "Circle" or "Drawn zone".
std::string geofenceShapeLabel(const Geofence& zone, const std::string& language);
// A circle's radius in whole metres between left-to-right isolate marks ("0 m" without
// one), or a polygon's "{n} points".
std::string geofenceSizeText(const Geofence& zone, const std::string& language);

// One zone in an operations sheet: the flag, the name (or "Geofences"), the pending
// badge and the close button; its shape and size; whether it rings; and, for a user who
// manages zones, the delete button, which asks first, then deletes, reloads the list and
// closes the sheet (a refusal leaves it open with its text).
// Widget names: geofence-sheet, geofence-watch, geofence-delete-<id>.
class GeofenceSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  GeofenceSheet(fw::ProviderContainer& container, const Geofence& zone);

  void deleteZone();

 private:
  static fw::Task<void> removeZone(GeofenceSheet* self, fw::ProviderContainer* container, Geofence zone,
                                   fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  Geofence zone_;
  fw::Lifetime lifetime_;
};

// Opens the zone's sheet over the window of `context` and returns at once.
void showGeofenceSheet(Gtk::Widget& context, fw::ProviderContainer& container, const Geofence& zone);

}  // namespace app
