#pragma once

#include <async/task.h>

#include <string>
#include <string_view>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/vehicle_categories/vehicle_category.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The form of a new category: code, Arabic name, then the French and English names.
std::vector<FleetField> vehicleCategoryFields(std::string_view language);
// The draft of a submitted form: an absent code or Arabic name is empty.
VehicleCategoryDraft vehicleCategoryDraftOf(const FleetFormResult& values);

// Opens the form over the window of `context` and creates the category in `orgId`; true
// once one was created, after which every screen showing the organisation's categories
// reads them again. A refusal stays in the form with its failure.
fw::Task<bool> createVehicleCategory(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId);

}  // namespace app
