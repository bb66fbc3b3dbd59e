#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/crm/crm_records.h"
#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The form of a new deal: for `lead` (no client to choose, its company or name as the
// title, "new_business", its source when it is a known one), or for one of `clients`
// (only the first 200 offered, required only when there is one). The stage is one of the
// first three, "prospect" preset. Labels in `language`.
std::vector<FleetField> crmNewDealFields(const std::optional<CrmLead>& lead, const std::vector<CrmClient>& clients,
                                         const std::string& language);

// The create body: "leadId" first with a lead, then the form's values in its order, the
// empty ones left out; the amount and volume as JSON numbers.
fw::Json crmNewDealBody(const std::optional<CrmLead>& lead, const FleetFormResult& values);

// Loads the organisation's clients (a failure reads as none), then, while `alive` holds,
// shows the new deal form over `context`'s window and creates the deal; once it is
// created the deal lists reload, and the lead's record with a lead. Completes when the
// form closes.
fw::Task<void> showCrmNewDealSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                                   std::optional<CrmLead> lead = std::nullopt);

}  // namespace app
