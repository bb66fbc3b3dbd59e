#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/fleet/vehicle_file_records.h"

namespace fw {
class ProviderContainer;
}

// The four sections of a vehicle's file. Each lists its records as row cards in the order
// received (loading, locked for a refusal, an error with retry, or its empty text); only
// with "vehicles.update" does it offer its write.
//
// Specifications: name, value and unit; the add action once the list has loaded, edit and
// delete on every row. The server keeps the list as one whole, so every write reads the
// stored list afresh and replaces it with that list changed: an entry someone else added
// meanwhile stays. A read that fails sends nothing and shows its failure.
// Widget names: vf-specs-tab, vf-specs-add; rows vf-property-<name> with <row>-edit and
// <row>-delete.
//
// Inspections, odometer readings and status changes load 50 rows a page, with a row that
// loads the next page while the last one was full. A write reloads its list from page 1.
// Widget names: vf-inspections-tab, vf-inspections-new, rows vf-inspection-<n>;
// vf-odometer-tab, vf-odometer-add, rows vf-reading-<n>; vf-status-tab, vf-status-header,
// vf-status-change, rows vf-status-<n> (n counts from 0 in list order).
namespace app {

// Managed widgets; the container must outlive them. `orgId` is the effective
// organisation the file was opened in; the status tab falls back to its fleet list.
Gtk::Widget& vehicleSpecsTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string> orgId);
Gtk::Widget& vehicleInspectionsTab(fw::ProviderContainer& container, std::string vehicleId,
                                   std::optional<std::string> orgId);
Gtk::Widget& vehicleOdometerTab(fw::ProviderContainer& container, std::string vehicleId,
                                std::optional<std::string> orgId);
Gtk::Widget& vehicleStatusTab(fw::ProviderContainer& container, std::string vehicleId,
                              std::optional<std::string> orgId);

// The label key of a checklist code; any other code unchanged.
std::string checklistLabelKey(const std::string& code);
// The label key of an inspection type; any other type unchanged.
std::string inspectionTypeLabelKey(const std::string& type);
// The checklist's thirteen codes, in order.
const std::vector<std::string>& inspectionChecklist();
// Kilometres without decimals when whole, else with one, then " km", left to right.
std::string kilometresText(double kilometres, std::string_view language);
// A history row's time in the organisation's zone, left to right; "—" for none.
std::string historyTime(const std::string& iso, const std::string& zone, const std::string& language);
// The statuses a vehicle may be changed to: the six but the current one.
std::vector<std::string> statusChoices(const std::optional<std::string>& current);

// The form of a specification, empty for an add.
std::vector<FleetField> specFormFields(const std::optional<VehicleSpec>& editing, std::string_view language);
// The entry a submitted form makes: an absent name or value is empty.
VehicleSpec specOf(const FleetFormResult& values);

}  // namespace app
