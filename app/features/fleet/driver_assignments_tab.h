#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <string_view>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "features/fleet/driver_file_forms.h"

namespace fw {
class ProviderContainer;
}

// The driver file's vehicles section: the driver's assignments as row cards in the order
// received, each with its status chip, primary or secondary line, period in organisation
// time and notes. With "missions.manage" it offers the assign form above the list (the
// organisation's loaded vehicles) and an end button on active rows; after a change the
// assignments, the drivers and the vehicles reload, so that every screen shows the new
// pairing. Nothing opens without an effective organisation.
// Widget names: df-assignments-tab, its action df-assignments-add; rows
// df-assignment-<id> with <row>-end.
namespace app {

// Green for an active assignment; the row card's grey for the others.
inline constexpr fw::ui::Color kAssignmentActiveGreen = fw::ui::Color::rgb(0x10B981);

// Title (the vehicle's label, else its id), chip and the lines: the kind, "start → end"
// in the organisation's zone ("—" without a start, "…" while open), the notes when set.
RecordRowTexts assignmentRowTexts(const DriverAssignment& assignment, std::string_view zone, std::string_view language);
// The vehicle (every loaded vehicle in its order), the kind and the notes.
std::vector<FleetField> assignmentFormFields(const std::vector<ApiVehicle>& vehicles, std::string_view language);
// Never asks the server to replace the vehicle's current primary driver.
AssignmentDraft assignmentDraftOf(const FleetFormResult& values, std::string orgId, std::string driverId,
                                  std::string startsAt);

// A managed widget; the container must outlive it.
Gtk::Widget& assignmentsTab(fw::ProviderContainer& container, std::string driverId);

}  // namespace app
