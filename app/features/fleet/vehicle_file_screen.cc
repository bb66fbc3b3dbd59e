/*
 * Supplies the vehicle's version of the record file screen. One table, kSections, drives both the
 * title keys that watchFile() reports and the section list that sections() builds, so the two
 * agree in order. watchFile() gathers the read right, the organisation and the title from watched
 * providers, while each section carries a closure that makes its tab only when called.
 */
#include "features/fleet/vehicle_file_screen.h"

#include <state/state.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_file_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/vehicle_file_tabs.h"

namespace app {

namespace {

struct SectionRow {
  const char* titleKey;
  char32_t icon;
  Gtk::Widget& (*content)(fw::ProviderContainer&, std::string vehicleId, std::optional<std::string> orgId);
};

const SectionRow kSections[] = {
    {"vfTabSpecs", fw::ui::lucide::info, vehicleSpecsTab},
    {"vfTabInspections", fw::ui::lucide::clipboardList, vehicleInspectionsTab},
    {"vfTabOdometer", fw::ui::lucide::gauge, vehicleOdometerTab},
    {"vfTabStatus", fw::ui::lucide::activity, vehicleStatusTab},
};

}  // namespace

VehicleFileScreen::VehicleFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId)
    : RecordFileScreen(container, router, "vehicle-file", "vfTitle"), vehicleId_(std::move(vehicleId)) {
  // Runs in the body, when vehicleId_ is set and virtual calls already reach this class's
  // overrides.
  start();
}

VehicleFileScreen::~VehicleFileScreen() = default;

std::vector<FileSection> VehicleFileScreen::sections(const std::string& language) {
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  std::vector<FileSection> sections;
  for (const SectionRow& row : kSections) {
    FileSection section;
    section.title = tr(row.titleKey, language);
    section.icon = row.icon;
    // The closure copies the ids and holds the container by pointer, so it does not depend on this
    // screen, only on the container still existing.
    section.content = [container = &container_, id = vehicleId_, orgId, content = row.content]() -> Gtk::Widget& {
      return content(*container, id, orgId);
    };
    sections.push_back(std::move(section));
  }
  return sections;
}

RecordFileScreen::FileView VehicleFileScreen::watchFile(fw::Ref& ref, const std::string&) {
  FileView view;
  view.readable = ref.watch(canReadVehicleFileProvider);
  view.orgId = ref.watch(effectiveOrgIdProvider);
  const fw::AsyncValue<std::vector<ApiVehicle>> vehicles = ref.watch(vehiclesProvider(view.orgId));
  // Until the list holds this vehicle, view.title is left as FileView sets it.
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      if (vehicle.id == vehicleId_) view.title = vehicle.displayName();
  for (const SectionRow& row : kSections) view.titleKeys.emplace_back(row.titleKey);
  return view;
}

// The passed keys are ignored because kSections already fixes which sections exist and their
// order.
std::vector<FileSection> VehicleFileScreen::sectionsOf(const std::vector<std::string>&, const std::string& language) {
  return sections(language);
}

}  // namespace app
