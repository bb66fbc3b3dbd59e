#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/documents/vehicle_paper_import_controller.h"

namespace fw::ui {
class TextField;
}

namespace app {

// One paper the server recognised in an import batch: its suggestion and status, the
// plates and numbers read, the other vehicle it may belong to, its warnings, its pages
// with their sides, the pairing, then (when it can still be edited) its kind, number and
// days. Every change is an edit of the controller; the widgets are made for one batch
// version, and a new version makes new ones. Widget names: import-group-<id>,
// import-select-<id>, import-suggested-<id>, import-pairing-<id>,
// import-type-<id>-<version>, import-number-<id>-<version>,
// import-date-<id>-<true|false>-<version> (with -format, the day's rule), import-side-<file id>-<version>.
class PaperImportGroupCard : public Gtk::Box {
 public:
  struct Context {
    std::shared_ptr<VehiclePaperImportController> controller;
    std::string language;
    std::string sheetVehicleId;
    bool enabled = false;
    // The photo shown for a server file, as a managed 84 px thumbnail.
    std::function<Gtk::Widget&(const std::string& fileId)> thumbnail;
    // Closes the sheet so that the caller opens that vehicle.
    std::function<void(std::string vehicleId)> openVehicle;
  };

  PaperImportGroupCard(Context context, const PaperImportGroup& group, std::int64_t version);

  // Checks the two day fields, showing "piDateFormat" under a wrong one; true when both
  // hold nothing or a real calendar day.
  bool validateDays();

 private:
  void editGroup(const std::function<void(PaperImportGroup&)>& change);

  Context context_;
  std::string groupId_;
  std::vector<std::pair<fw::ui::TextField*, Gtk::Label*>> days_;
};

// A day as the import's fields take it: empty, or yyyy-mm-dd in ASCII digits naming a
// real calendar day (2024-02-29 yes, 2024-02-30 no).
bool validImportDay(const std::string& text);

// A vehicle of the batch as the sheet names it: its name and plate, empty ones left out,
// joined by " · ".
std::string importVehicleLabel(const ImportVehicle& vehicle);

}  // namespace app
