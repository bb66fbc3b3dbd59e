#pragma once

#include <gtkmm/widget.h>
#include <ui/action_button.h>

#include <string>

#include "components/fleet_form_input.h"
#include "data/dispatch/dispatch_readiness.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"
#include "features/missions/mission_option_picker.h"
#include "state/async_value.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The pieces every mission sheet is made of.

// A text of several lines, at most `maxLength` characters, starting with `initial`.
// Widget names: ff-<key>-area and its counter ff-<key>-counter.
FleetFormInput& missionTextArea(const std::string& key, const std::string& label, const std::string& initial,
                                int maxLength, const std::string& language);

// The sheet's save button: "Save", or "Saving…" and disabled while `saving`.
// Widget name: <key>.
fw::ui::ActionButton& missionSaveButton(const std::string& key, const std::string& language);
void showSaving(fw::ui::ActionButton& button, bool saving, bool enabled, const std::string& language);

// The options of the mission pickers; a list still loading or failed gives none.
// The five types, in order.
MissionOptionPicker::Options missionTypeOptions(const std::string& language);
// Name, " • " and plate (or the name alone), marked with the first dispatch block.
MissionOptionPicker::Options missionVehicleOptions(const fw::AsyncValue<std::vector<ApiVehicle>>& vehicles,
                                                   const DispatchReadiness& readiness, const std::string& language);
// The name, marked with the first dispatch block.
MissionOptionPicker::Options missionDriverOptions(const fw::AsyncValue<std::vector<Driver>>& drivers,
                                                  const DispatchReadiness& readiness, const std::string& language);
// Company sites by name.
MissionOptionPicker::Options companySiteOptions(const fw::AsyncValue<std::vector<CompanySite>>& sites);
// Construction sites by name, " • " and the reference when there is one.
MissionOptionPicker::Options constructionSiteOptions(const fw::AsyncValue<std::vector<ConstructionSite>>& sites);

// Closes the sheet or dialog that `widget` sits in, without a value.
void closeMissionSheet(Gtk::Widget& widget);

}  // namespace app
