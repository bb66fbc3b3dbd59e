#pragma once

#include <optional>
#include <string>
#include <vector>

#include "components/file_section.h"
#include "features/fleet/record_file_screen.h"

namespace app {

// One vehicle's administrative file, at "/vehicles/<id>/file": the title (the vehicle's
// name once the fleet list holds it, else "Vehicle file") over its specifications,
// inspections, odometer readings and status history. Without "vehicles.read" and
// "vehicles.read_assigned" the lock and nothing else, at any width. On a window 600
// pixels wide or more the four are tabs under the title; below that, cards that open each
// on a page of its own. Each is built when it is first shown.
// Widget names: vehicle-file-screen, vehicle-file-bar (-title, -back), vehicle-file-locked,
// vehicle-file-tabs (its tabs vehicle-file-tab-<title key>), vehicle-file-sections, and
// those of the section list and the tabs.
class VehicleFileScreen : public RecordFileScreen {
 public:
  // The container and the router must outlive the screen.
  VehicleFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId);
  ~VehicleFileScreen() override;

  // The four sections in their order, titles in `language`.
  std::vector<FileSection> sections(const std::string& language);

 private:
  // The organisation is that of the view: the status section falls back on it.
  FileView watchFile(fw::Ref& ref, const std::string& language) override;
  std::vector<FileSection> sectionsOf(const std::vector<std::string>& titleKeys, const std::string& language) override;

  std::string vehicleId_;
};

}  // namespace app
